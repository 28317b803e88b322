#pragma once

#include <cstddef>

#include "platform/core/Slab.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HEAP_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QV_HEAP_UNDER_ASAN 1
#endif

#ifdef QV_HEAP_UNDER_ASAN
// From the sanitizer runtime's allocator interface; GCC installs the runtime without its headers.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

// Bytes of heap the program holds now. Under AddressSanitizer its allocator's own count, which
// leaves out the freed blocks it keeps in quarantine (the process's size grows with those, so it
// says nothing there). Elsewhere glibc's count of blocks in use, with the large blocks it maps
// apart from its arenas, which a growing buffer soon becomes, and the engine's slabs, which are
// mapped apart from the heap.
inline size_t HeapInUse() {
#ifdef QV_HEAP_UNDER_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + qv::Slab::BlockBytes();
#endif
}
