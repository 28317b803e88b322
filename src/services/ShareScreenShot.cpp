/*
 * A press plays the shutter, copies the stored score into a member and starts a coroutine, which
 * waits for the end of the frame, asks for the capture, waits a second and then fills in and sends
 * the share intent. `isProcessing` spans the whole coroutine and keeps a second press from
 * starting another.
 */
#include "services/ShareScreenShot.h"

#include "platform/prefs/DataFolder.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/share/ShareService.h"
#include "shared/FXSound.h"
#include "shared/StoredKeys.h"

static const qv::RegisterComponent<ShareScreenShot> registered("ShareScreenShot");

void ShareScreenShot::Fields(qv::FieldList<ShareScreenShot, qv::Component>& f) {
  f.Add("ScreenshotName", &ShareScreenShot::ScreenshotName)
      .Add("subject", &ShareScreenShot::subject)
      .Add("AndroidUrl", &ShareScreenShot::AndroidUrl)
      .Handler<&ShareScreenShot::ButtonShare>("ButtonShare");
}

void ShareScreenShot::ButtonShare() {
  // The shutter is selected on the effects channel and heard at once.
  FXSound::SelectAndPlay(&FXSound::Camera);
  shareScore = std::to_string(qv::Prefs::GetInt(StoredKeys::kBestScoreAll, 0));
  if (!isProcessing) StartCoroutine(TakeScreenshotAndShare());
}

// A share cut short by hiding the button must not block every later one.
void ShareScreenShot::OnDisable() { isProcessing = false; }

qv::Routine ShareScreenShot::TakeScreenshotAndShare() {
  isProcessing = true;
  co_await qv::WaitForEndOfFrame{};

  // The capture is asked for by bare name, but the intent needs the full path, so both come from
  // `ScreenshotName`.
  const std::string path = qv::DataFolder() + ScreenshotName;  // the folder ends with '/'
  qv::ShareService::Get().CaptureScreenshot(ScreenshotName);
  // The intent names the file by path only, so this second is the time the capture has to reach
  // the disk.
  co_await qv::WaitForSeconds(1.0f);

  qv::ShareIntent intent;
  intent.action = "ACTION_SEND";
  intent.stream = "file://" + path;
  intent.type = "image/png";
  intent.text = "Join this exciting battle with me right now,my friends|Quorvex-Plumadon- |My Best Score| " +
                shareScore + " | download " + AndroidUrl;
  intent.subject = subject;
  qv::ShareService::Get().Share(intent, kChooserTitle);

  isProcessing = false;
}
