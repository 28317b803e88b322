/*
 * Sends each log line to standard error and then to the listeners, in the order they were added.
 * The shared state is created on first use, so logging works even during static initialization.
 * LogCapture is a listener tied to its own lifetime.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <utility>

namespace qv {
namespace {

struct LogState {
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool echo = true;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log::Write(std::string_view line) {
  LogState& s = State();
  if (s.echo) {
    // A string_view need not end in a null byte, so the length is passed explicitly.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  }
  // A listener may remove itself while we call it; iterate over a copy.
  auto listeners = s.listeners;
  for (auto& [id, fn] : listeners) fn(line);
}

int Log::AddListener(Listener listener) {
  LogState& s = State();
  s.listeners.emplace_back(s.nextId, std::move(listener));
  return s.nextId++;
}

void Log::RemoveListener(int id) {
  auto& v = State().listeners;
  std::erase_if(v, [id](const auto& p) { return p.first == id; });
}

void Log::SetEcho(bool echo) { State().echo = echo; }

LogCapture::LogCapture() {
  // The listener holds `this`, so the destructor must remove it before lines_ goes away.
  id_ = Log::AddListener([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

int LogCapture::Count(std::string_view fragment) const {
  int n = 0;
  for (const auto& l : lines_) n += l.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace qv
