/*
 * Hands out numbered slots for live objects: construction takes a freed slot or a new one, and
 * destruction empties it for reuse.
 */
#include "platform/core/Object.h"

namespace qv {

void ObjectTable::Add(Object* object, uint32_t& index, uint32_t& generation) {
  auto& slots = Slots();
  auto& free = FreeList();
  if (free.empty()) {
    slots.push_back(Slot{});
    index = static_cast<uint32_t>(slots.size() - 1);
  } else {
    index = free.back();
    free.pop_back();
  }
  slots[index].object = object;
  generation = slots[index].generation;
}

void ObjectTable::Remove(uint32_t index) {
  auto& slot = Slots()[index];
  slot.object = nullptr;
  // Handles to the old object carry the previous number: one made at generation 1 stops matching
  // at 2, even once the slot is reused.
  ++slot.generation;
  FreeList().push_back(index);
}

size_t ObjectTable::LiveCount() { return Slots().size() - 1 - FreeList().size(); }

Object::Object() { ObjectTable::Add(this, index_, generation_); }

Object::~Object() { ObjectTable::Remove(index_); }

void NullReferenceAbort(const char* what) {
  std::fprintf(stderr, "null reference used: %s\n", what);
  std::abort();
}

}  // namespace qv
