#include "menus/PlayScenes.h"

int PlayScenes::CheckPaused = 0;
