/*
 * Turns the object at a frame-rate independent pace: 0.02 seconds gives 2 degrees.
 */
#include "menus/Rotate.h"

#include "platform/core/Time.h"

static const qv::RegisterComponent<Rotate> registered("Rotate");

void Rotate::Update() { transform()->Rotate(100 * qv::Time::deltaTime()); }
