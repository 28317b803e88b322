#pragma once

#include "platform/core/Component.h"

// A placeholder some enemy objects carry; it does nothing.
class UpdateHuntPlayer : public qv::Component {};
