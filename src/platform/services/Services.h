#pragma once

namespace qv {

// Puts in every outside service a run plays with; the program and the test main call one of them
// at start, before anything asks for a service.
// The local services are what a player uses on a desktop: watchable ad overlays, boards kept in
// the data folder, the shop's confirm dialog, the share panel, toasts and HTTP through libcurl.
void InstallLocalServices();
// The same, except that the ads answer only what a test or a scenario tells them.
void InstallScriptedServices();

}  // namespace qv
