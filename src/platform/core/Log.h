#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The game's one log: plain lines, no levels. Lines go to standard error and to every listener
// (tests and the scenario runner listen to check what was said).
class Log {
 public:
  using Listener = std::function<void(std::string_view line)>;

  static void Write(std::string_view line);
  // Returns an id for RemoveListener.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);
  // Standard error output can be silenced (tests and benchmarks); listeners still hear every line.
  static void SetEcho(bool echo);
};

// Keeps every line logged while it lives; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& Lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  int Count(std::string_view fragment) const;

 private:
  std::vector<std::string> lines_;
  int id_;
};

}  // namespace qv
