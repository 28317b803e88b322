// Heap allocations per frame, counted for the whole process: malloc, calloc, realloc and the
// aligned forms are replaced here (operator new and every library, SDL's threads included, come
// through them). Two plays:
// - `alloc_bench`: the steady battle of frame_bench (boss and flock), 300 frames after 3 000 of
//   warm-up;
// - `alloc_bench --replay FILE [WARMUP]`: the recorded level played in the desktop window, as a
//   player would see it, counting every frame after the first WARMUP (default 120, the level's
//   first two seconds, whose first frame prepares the sprites).
// Each allocation's call stack is put in one of four kinds:
// - spawning: under Instantiate, GameObject::Create or a pool's Spawn (a new copy of a template);
// - engine: the innermost named function of the project is in namespace qv;
// - game: the innermost named function of the project is the game's;
// - library: no function of the project on the stack (a library's own thread).
// Prints the kinds per frame and the sites of the allocations that are not spawning.

#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchBattle.h"
#include "app/DesktopGame.h"
#include "app/ReplayRun.h"
#include "platform/core/Log.h"
#include "platform/services/Config.h"

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

constexpr int kDepth = 32;
constexpr int kWarmFrames = 3000;  // until the engine's lists have grown to what the battle needs
constexpr int kFrames = 300;

struct Stack {
  void* frames[kDepth];
  int depth = 0;
  bool operator==(const Stack& o) const {
    return depth == o.depth && std::equal(frames, frames + depth, o.frames);
  }
};
struct StackHash {
  size_t operator()(const Stack& s) const {
    size_t h = 0;
    for (int i = 0; i < s.depth; ++i) h = h * 1000003u ^ reinterpret_cast<size_t>(s.frames[i]);
    return h;
  }
};

// The recorder's own allocations (its map, the unwinder's first use) are not counted; other
// threads wait for the recorder.
bool counting = false;
thread_local bool inside = false;
std::mutex recording;
long total = 0;
std::unordered_map<Stack, long, StackHash>* stacks = nullptr;

void Record() {
  if (!counting || inside) return;
  inside = true;
  {
    std::lock_guard lock(recording);
    if (counting) {
      ++total;
      Stack s;
      s.depth = backtrace(s.frames, kDepth);
      ++(*stacks)[s];
    }
  }
  inside = false;
}

std::string Demangled(const char* symbol) {
  // "path(mangled+0x12) [0x...]"
  const char* open = std::strchr(symbol, '(');
  const char* plus = open ? std::strchr(open, '+') : nullptr;
  if (!open || !plus || plus == open + 1) return {};
  const std::string mangled(open + 1, plus);
  int status = 0;
  char* name = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && name ? name : mangled;
  std::free(name);
  return out;
}

// The file a frame's code comes from: "path(...) [0x...]" or "path [0x...]".
std::string ObjectFile(const char* symbol) {
  const char* end = std::strpbrk(symbol, "( ");
  std::string path(symbol, end ? end : symbol + std::strlen(symbol));
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Library(const std::string& name) {
  for (const char* prefix : {"std::", "__gnu_cxx::", "operator new", "void std::", "void* std::", "(anonymous",
                             "benchmark::", "malloc", "calloc", "realloc", "aligned_alloc", "posix_memalign",
                             "memalign"})
    if (name.starts_with(prefix)) return true;
  return name.find("Record(") != std::string::npos || name.find(" std::") != std::string::npos;
}

// A function of the project: the engine's are in namespace qv; the game's classes are named
// after what they are, with no namespace, and come from this executable.
bool Project(const std::string& name, const std::string& file, const std::string& self) {
  return !name.empty() && !Library(name) && file == self;
}

struct Kind {
  const char* kind;
  std::string site;
};

Kind Classify(const Stack& s, const std::string& self) {
  char** symbols = backtrace_symbols(s.frames, s.depth);
  std::vector<std::string> names, files;
  for (int i = 0; i < s.depth; ++i) {
    names.push_back(Demangled(symbols[i]));
    files.push_back(ObjectFile(symbols[i]));
  }
  std::free(symbols);
  for (const std::string& n : names) {
    if (n.starts_with("qv::Instantiate") || n.starts_with("qv::GameObject::Create") || n.starts_with("ObjectPool::Spawn") ||
        n.starts_with("qv::GameObject::InstantiateAt"))
      return {"spawning", n};
  }
  for (int i = 0; i < s.depth; ++i) {
    if (!Project(names[i], files[i], self)) continue;
    // Named by the project's function and, when a library allocated for it, that library's
    // innermost function.
    std::string site = names[i];
    for (int j = i - 1; j >= 0; --j) {
      if (files[j] == self || names[j].empty() || Library(names[j])) continue;
      site += "  <- " + files[j] + " " + names[j];
      break;
    }
    return {names[i].starts_with("qv::") ? "engine" : "game", site};
  }
  for (int i = 0; i < s.depth; ++i)
    if (files[i] != self && !files[i].starts_with("libc.so")) return {"library", files[i] + " " + names[i]};
  return {"library", "(unnamed)"};
}

void Report(int frames, const std::string& self) {
  inside = true;
  std::map<std::string, double> perKind{{"spawning", 0}, {"engine", 0}, {"game", 0}, {"library", 0}};
  std::map<std::pair<std::string, std::string>, double> perSite;
  for (const auto& [stack, count] : *stacks) {
    const Kind k = Classify(stack, self);
    perKind[k.kind] += double(count) / frames;
    if (std::strcmp(k.kind, "spawning") != 0) perSite[{k.kind, k.site}] += double(count) / frames;
  }
  std::printf("allocations per frame over %d frames: total %.2f spawning %.2f engine %.2f game %.2f library %.2f\n",
              frames, double(total) / frames, perKind["spawning"], perKind["engine"], perKind["game"],
              perKind["library"]);
  std::vector<std::pair<double, std::pair<std::string, std::string>>> sites;
  for (const auto& [site, n] : perSite) sites.push_back({n, site});
  std::sort(sites.rbegin(), sites.rend());
  for (const auto& [n, site] : sites)
    std::printf("  %-7s %8.3f  %s\n", site.first.c_str(), n, site.second.substr(0, 200).c_str());
  inside = false;
}

int PlayBattle() {
  bench::BenchBattle battle(bench::BossAndFlock());
  for (int i = 0; i < kWarmFrames; ++i) battle.Step();
  counting = true;
  for (int i = 0; i < kFrames; ++i) battle.Step();
  counting = false;
  return kFrames;
}

// The desktop replay of main.cpp, with the count switched on after `warmFrames`.
int PlayReplay(const std::string& path, int warmFrames, int& status) {
  if (std::string error = qv::Config::Load(qv::Config::DefaultFile()); !error.empty()) {
    std::cerr << error << "\n";
    return 0;
  }
  qv::InstallContentLoader();
  qv::InstallLocalServices();
  ReplaySession session;
  std::string error;
  if (!session.Open(path, error)) {
    std::cerr << error << "\n";
    return 0;
  }
  int played = 0;
  {
    DesktopGame game;
    if (!game.Start(session.replay().scene, error)) {
      std::cerr << error << "\n";
      return 0;
    }
    game.Drive(session.replay().frameTime, [&](float) {
      counting = played >= warmFrames;
      if (!session.BeforeFrame()) return counting = false;
      ++played;
      return true;
    });
    while (game.Frame()) {
    }
    counting = false;
    status = session.Finish(std::cout);  // while the level's objects are there to read
  }
  return std::max(played - warmFrames, 0);
}

}  // namespace

extern "C" {
void* malloc(size_t size) {
  Record();
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  Record();
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  Record();
  return __libc_realloc(p, size);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t alignment, size_t size) {
  Record();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) {
  Record();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) {
  Record();
  void* p = __libc_memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

int main(int argc, char** argv) {
  qv::Log::SetEcho(false);
  inside = true;
  stacks = new std::unordered_map<Stack, long, StackHash>();
  stacks->reserve(4096);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder before anything is counted
  inside = false;
  const std::string self = ObjectFile(argv[0]);

  if (argc >= 3 && std::strcmp(argv[1], "--replay") == 0) {
    int status = 2;
    const int frames = PlayReplay(argv[2], argc >= 4 ? std::atoi(argv[3]) : 120, status);
    if (frames == 0) return 2;
    Report(frames, self);
    return status;
  }
  Report(PlayBattle(), self);
  return 0;
}
