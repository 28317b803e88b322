/*
 * Registers the component under its name, so objects that carry it can be built.
 */
#include "enemies/RandomItem.h"

static const qv::RegisterComponent<RandomItem> registered("RandomItem");
