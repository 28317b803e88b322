#include "platform/core/Slab.h"

#include <array>
#include <new>

namespace qv {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainHeap = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainHeap = true;
#else
constexpr bool kPlainHeap = false;
#endif
#else
constexpr bool kPlainHeap = false;
#endif

constexpr size_t kBlock = 16 * 1024;  // small, so that the heap grows in small steps

struct SizeClass {
  void* free = nullptr;  // freed slots, each holding the next one's address
  std::byte* next = nullptr;  // the untouched rest of the newest block
  size_t left = 0;
};

// Never destroyed: objects are still freed while the program's statics are torn down.
std::array<SizeClass, Slab::kLargest / Slab::kLine>& Classes() {
  static auto& classes = *new std::array<SizeClass, Slab::kLargest / Slab::kLine>();
  return classes;
}

size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / Slab::kLine; }

}  // namespace

void* Slab::Take(size_t size) {
  if (kPlainHeap || size > kLargest) return ::operator new(size);
  const size_t index = ClassOf(size);
  SizeClass& c = Classes()[index];
  if (c.free) {
    void* slot = c.free;
    c.free = *static_cast<void**>(slot);
    return slot;
  }
  const size_t slotSize = (index + 1) * kLine;
  if (c.left < slotSize) {
    c.next = static_cast<std::byte*>(::operator new(kBlock, std::align_val_t{kLine}));
    c.left = kBlock;
  }
  void* slot = c.next;
  c.next += slotSize;
  c.left -= slotSize;
  return slot;
}

void Slab::Give(void* memory, size_t size) {
  if (!memory) return;
  if (kPlainHeap || size > kLargest) {
    ::operator delete(memory);
    return;
  }
  SizeClass& c = Classes()[ClassOf(size)];
  *static_cast<void**>(memory) = c.free;
  c.free = memory;
}

}  // namespace qv
