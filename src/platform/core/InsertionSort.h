#pragma once

#include <utility>
#include <vector>

namespace qv {

// A stable sort for the short lists a frame orders (canvases, particle systems): unlike
// std::stable_sort it takes no working buffer from the heap.
template <class T, class Less>
void InsertionSort(std::vector<T>& items, Less less) {
  for (size_t i = 1; i < items.size(); ++i) {
    T item = std::move(items[i]);
    size_t at = i;
    for (; at > 0 && less(item, items[at - 1]); --at) items[at] = std::move(items[at - 1]);
    items[at] = std::move(item);
  }
}

}  // namespace qv
