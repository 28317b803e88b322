#pragma once

#include <cstddef>

namespace qv {

// Memory for the engine's many small objects (game objects, components, routine tasks and frames,
// physics bodies). Objects of one size class are cut from blocks (taken from 2 MiB chunks that may
// be backed by huge pages) in the order they are made,
// each on its own cache line, so the things a frame walks in creation order (the Update list, the
// physics bodies, their game objects and colliders) lie side by side and are read front to back
// instead of one heap hop each. A freed slot goes to the next object of its size. Single-threaded,
// like the rest of the engine. Builds with AddressSanitizer take every object from the heap, so
// that a use after free is still caught there.
class Slab {
 public:
  static void* Take(size_t size);
  static void Give(void* memory, size_t size);
  // Bytes of the blocks handed to size classes so far (they are kept for reuse, never returned).
  static size_t BlockBytes();

  static constexpr size_t kLine = 64;
  static constexpr size_t kLargest = 1024;  // larger objects are rare and come from the heap
};

// A class whose objects come from the slabs.
struct SlabAllocated {
  static void* operator new(size_t size) { return Slab::Take(size); }
  static void operator delete(void* memory, size_t size) { Slab::Give(memory, size); }
};

}  // namespace qv
