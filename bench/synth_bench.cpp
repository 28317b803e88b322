// How long the synthesiser takes to make the game's clips: each music track, a few effects, and
// every clip of the game in one go (what a first start with an empty clip cache pays, spread over
// the first plays). Also the warm start: reading a music track back from the clip cache.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/Synth.h"

namespace {

void BM_RenderClip(benchmark::State& state, const char* name) {
  const auto clip = qv::AudioClip::Find(name);
  if (!clip) {
    state.SkipWithError("no such clip");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(clip->Render());
  state.counters["audio_seconds"] = clip->length();
}

void BM_RenderEveryClip(benchmark::State& state) {
  std::ifstream in(QV_ASSETS_DIR "/audio/clips.json");
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<std::shared_ptr<qv::AudioClip>> clips;
  for (const auto& [name, entry] : doc.items()) clips.push_back(qv::AudioClip::Find(name));
  for (auto _ : state)
    for (const auto& clip : clips) benchmark::DoNotOptimize(clip->Render());
  state.counters["clips"] = static_cast<double>(clips.size());
}

void BM_LoadMusicFromTheClipCache(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("synth-bench-" + std::to_string(::getpid()));
  const qv::ClipCache cache(folder.string());
  const auto clip = qv::AudioClip::Find("Music0");
  cache.Load(*clip);  // renders and stores it once
  for (auto _ : state) benchmark::DoNotOptimize(cache.Load(*clip));
  std::filesystem::remove_all(folder);
}

BENCHMARK_CAPTURE(BM_RenderClip, Music0, "Music0")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, Music1, "Music1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, Music2, "Music2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, Music3, "Music3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, Music4, "Music4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, Music5, "Music5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderClip, PlayerGun1, "PlayerGun1")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderClip, BossDie4, "BossDie4")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RenderClip, SpinningSound, "SpinningSound")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderEveryClip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMusicFromTheClipCache)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
