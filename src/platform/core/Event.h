#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace qv {

// A list of handlers raised together. Handlers added or removed while it is raised take effect
// from the next raise.
template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler handler) {
    handlers_.emplace_back(nextId_, std::move(handler));
    return nextId_++;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void Clear() { handlers_.clear(); }
  void Invoke(Args... args) const {
    auto copy = handlers_;
    for (auto& h : copy) h.second(args...);
  }
  size_t size() const { return handlers_.size(); }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 1;
};

}  // namespace qv
