#pragma once

namespace qv {

// Puts in the ad services a run plays with. The local ones (the desktop game's, or any run that
// asks for them) are the watchable overlays; the scripted ones answer only what a test or a
// scenario tells them. Both start the rewarded video service with the configured game identifier
// ("ads.gameId") and test mode ("ads.testMode"), as a game does once at start.
void InstallLocalAdServices();
void InstallScriptedAdServices();

}  // namespace qv
