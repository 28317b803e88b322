#include <gtest/gtest.h>

#include "platform/audio/AudioBackend.h"
#include "platform/headless/AudioRecorder.h"
#include "platform/services/Services.h"

// The test binary plays on the recorder, which keeps every sound asked for so that tests can read
// them back, and with the services of headless runs: ads that answer what a test tells them.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qv::AudioBackend::Set(&qv::AudioRecorder::Instance());
  qv::InstallScriptedServices();
  return RUN_ALL_TESTS();
}
