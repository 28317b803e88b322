#include "menus/DecoInMain.h"

int DecoInMain::CheckVibrate = 1;
