#pragma once

#include <deque>
#include <vector>

namespace qv {

// Working lists for engine functions that run every frame and may run inside themselves (a hook
// they call calls back into the engine): each depth of nesting borrows its own vector, which keeps
// its capacity for the next call, so the frame allocates nothing once the lists have grown. Kept as
// `static auto& s = *new ScratchVectors<T>();`, never destroyed: the scenes torn down at exit still
// use them.
template <class T>
class ScratchVectors {
 public:
  class Borrowed {
   public:
    explicit Borrowed(ScratchVectors& from) : from_(from), list_(from.Take()) {}
    ~Borrowed() {
      list_.clear();
      --from_.depth_;
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

   private:
    ScratchVectors& from_;
    std::vector<T>& list_;
  };

  Borrowed Borrow() { return Borrowed(*this); }

 private:
  std::vector<T>& Take() {
    if (depth_ == lists_.size()) lists_.emplace_back();  // a deque: earlier lists stay where they are
    return lists_[depth_++];
  }

  std::deque<std::vector<T>> lists_;
  size_t depth_ = 0;
};

}  // namespace qv
