/*
 * Registers the component under its name, so objects that carry it can be built.
 */
#include "enemies/UpdateHuntPlayer.h"

#include "platform/core/FieldRegistry.h"

static const qv::RegisterComponent<UpdateHuntPlayer> registered("UpdateHuntPlayer");
