#pragma once

#include "platform/core/GameObject.h"

// The first live instance of a class-wide player becomes `live` and survives scene changes; a
// later copy removes its object. Returns whether `self` is the live one.
template <class T>
bool KeepFirst(qv::Ref<T>& live, T* self) {
  if (!live) {
    live = self;
    qv::DontDestroyOnLoad(self->gameObject());
    return true;
  }
  if (live.get() != self) {
    qv::Destroy(self->gameObject());
    return false;
  }
  return true;
}
