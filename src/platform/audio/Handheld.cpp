/*
 * Passes the vibration request to whichever backend is current.
 */
#include "platform/audio/Handheld.h"

#include "platform/audio/AudioBackend.h"

namespace qv {

void Handheld::Vibrate() { AudioBackend::Current().Vibrate(); }

}  // namespace qv
