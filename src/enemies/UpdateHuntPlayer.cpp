#include "enemies/UpdateHuntPlayer.h"

#include "platform/content/FieldRegistry.h"

static const qv::RegisterComponent<UpdateHuntPlayer> registered("UpdateHuntPlayer");
