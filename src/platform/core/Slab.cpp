#include "platform/core/Slab.h"

#include <sys/mman.h>

#include <array>
#include <cstdint>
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

constexpr size_t kBlock = 16 * 1024;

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

constexpr size_t kChunk = size_t{2} << 20;

// Blocks are cut from chunks of 2 MiB on a 2 MiB boundary that the kernel may back with huge
// pages: with thousands of live objects, a frame's walks touch more memory than the processor's
// page table cache covers in 4 KiB pages, and each of those touches would first walk the tables.
size_t blockBytes = 0;

std::byte* NewBlock() {
  static std::byte* next = nullptr;
  static size_t left = 0;
  if (left < kBlock) {
    // Twice the size is mapped so that an aligned chunk lies inside; the rest is given back.
    auto* mapped = static_cast<std::byte*>(
        mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const size_t head = (kChunk - reinterpret_cast<uintptr_t>(mapped) % kChunk) % kChunk;
    next = mapped + head;
    if (head) munmap(mapped, head);
    munmap(next + kChunk, kChunk - head);
    madvise(next, kChunk, MADV_HUGEPAGE);
    left = kChunk;
  }
  std::byte* block = next;
  blockBytes += kBlock;
  next += kBlock;
  left -= kBlock;
  return block;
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
    c.next = NewBlock();
    c.left = kBlock;
  }
  void* slot = c.next;
  c.next += slotSize;
  c.left -= slotSize;
  return slot;
}

size_t Slab::BlockBytes() { return blockBytes; }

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
