#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "platform/core/Slab.h"

namespace qv {

class Object;

// Every live object and component has a slot here: an index and a generation. A slot's generation
// changes when its object is freed, so a handle to a freed object is detectably stale.
class ObjectTable {
 public:
  static Object* Get(uint32_t index, uint32_t generation) {
    const auto& slots = Slots();
    if (index == 0 || index >= slots.size()) return nullptr;
    const Slot& s = slots[index];
    return s.generation == generation ? s.object : nullptr;
  }
  static void Add(Object* object, uint32_t& index, uint32_t& generation);
  static void Remove(uint32_t index);
  static size_t LiveCount();

 private:
  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };
  static std::vector<Slot>& Slots() {
    static std::vector<Slot> slots(1);  // slot 0 is the null handle
    return slots;
  }
  static std::vector<uint32_t>& FreeList() {
    static std::vector<uint32_t> free;
    return free;
  }
};

class Object : public SlabAllocated {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t slotIndex() const { return index_; }
  uint32_t slotGeneration() const { return generation_; }

 private:
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

[[noreturn]] void NullReferenceAbort(const char* what);

// A reference that never dangles: it reads as null once its target is freed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* target) {        // NOLINT: references are made from plain pointers everywhere
    if (target) {
      index_ = static_cast<const Object*>(target)->slotIndex();
      generation_ = static_cast<const Object*>(target)->slotGeneration();
    }
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const { return static_cast<T*>(ObjectTable::Get(index_, generation_)); }
  T* operator->() const {
    T* p = get();
    if (!p) NullReferenceAbort(typeid_name());
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  static const char* typeid_name() { return __PRETTY_FUNCTION__; }
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

}  // namespace qv
