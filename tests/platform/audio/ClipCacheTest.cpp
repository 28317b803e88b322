/*
 * Checks when the disk cache of rendered clips uses an entry, when it renders again and when it
 * writes nothing. Tests build tiny clips with a hash of their choice and pass them through Load
 * and Store in a temporary folder that the fixture removes before and after. Entries are often
 * filled with a constant sample value that the real rendering does not have, so the samples Load
 * returns tell whether they came from disk or from a new rendering.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/ClipCache.h"
#include "platform/audio/SynthDefinition.h"
#include "platform/core/Log.h"
#include "platform/prefs/ReplaceFile.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

// The hash is given by the caller and not worked out from the definition, so a test can change it
// and the sound independently.
std::shared_ptr<AudioClip> MakeClip(const std::string& name, uint64_t hash, float freq = 440) {
  std::string error;
  auto def = SynthDefinition::Parse(
      nlohmann::json{{"length", 0.1}, {"layers", {{{"wave", "square"}, {"freq", freq}, {"duration", 0.05}}}}}, error);
  EXPECT_TRUE(def) << error;
  return std::make_shared<AudioClip>(name, std::make_shared<const SynthDefinition>(std::move(*def)), hash);
}

// The process id in the folder name keeps test runs at the same time apart, and clearing it first
// removes what an aborted run with the same id left.
class ClipCacheTest : public ::testing::Test {
 protected:
  ClipCacheTest()
      : folder_(fs::temp_directory_path() / ("clip-cache-" + std::to_string(::getpid()))), cache_(folder_.string()) {
    fs::remove_all(folder_);
  }
  ~ClipCacheTest() override { fs::remove_all(folder_); }

  // A folder that does not exist counts as empty; without the check the directory iterator would
  // throw.
  size_t Files() const {
    if (!fs::exists(folder_)) return 0;
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  // Must stay declared before cache_, which is constructed from it.
  fs::path folder_;
  ClipCache cache_;
};

TEST_F(ClipCacheTest, AMissingEntryIsRenderedAndStoredAndASoundOneIsUsedAsItIs) {
  const auto clip = MakeClip("Blip", 0x1234);
  const Pcm rendered = clip->Render();
  EXPECT_EQ(cache_.Load(*clip).samples, rendered.samples);
  EXPECT_TRUE(fs::exists(cache_.PathOf(*clip)));
  // The file name holds the clip's name and its hash as 16 hexadecimal digits, padded with zeros.
  EXPECT_EQ(cache_.PathOf(*clip), (folder_ / "Blip.0000000000001234.pcm").string());

  // An entry that is whole is trusted: its samples come back, not a new rendering.
  Pcm other = rendered;
  other.samples.assign(other.samples.size(), 7);
  cache_.Store(*clip, other);
  LogCapture log;
  EXPECT_EQ(cache_.Load(*clip).samples, other.samples);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ClipCacheTest, ADamagedOrForeignEntryIsMadeAgainAndRewritten) {
  const auto clip = MakeClip("Blip", 0x1234);
  const Pcm rendered = clip->Render();
  // Zeros differ from the rendering, so if Load accepted a damaged entry the comparison below
  // would fail.
  Pcm zeros = rendered;
  zeros.samples.assign(zeros.samples.size(), 0);
  const std::string path = cache_.PathOf(*clip);
  // 40 bytes stand ahead of the samples and each sample takes two: 4410 samples make 40 + 8820 =
  // 8860 bytes.
  const size_t size = 40 + rendered.samples.size() * 2;
  // Changes one byte in place. XOR with a nonzero value always alters it, and the seek before put
  // is needed both to return to the byte and to switch the stream from reading to writing.
  auto flipByte = [&](size_t at) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekg(static_cast<std::streamoff>(at));
    const char c = static_cast<char>(f.get() ^ 0x10);
    f.seekp(static_cast<std::streamoff>(at));
    f.put(c);
  };
  // The cases cover a wrong size in both directions, a changed byte in the last sample, one within
  // the leading 40 bytes, and content of another kind.
  const struct {
    const char* what;
    std::function<void()> damage;
  } cases[] = {
      {"empty", [&] { std::ofstream(path, std::ios::trunc); }},
      {"cut short", [&] { fs::resize_file(path, size - 1); }},
      {"a byte too long", [&] { std::ofstream(path, std::ios::app | std::ios::binary).put('x'); }},
      {"a sample changed", [&] { flipByte(size - 2); }},
      {"another definition's", [&] { flipByte(16); }},
      {"not a cache file", [&] { std::ofstream(path, std::ios::trunc) << "{\"length\": 0.1}"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round begins with a whole entry, so the damage of the previous case does not carry
    // over.
    cache_.Store(*clip, zeros);
    ASSERT_EQ(fs::file_size(path), size);
    c.damage();
    LogCapture log;
    EXPECT_EQ(cache_.Load(*clip).samples, rendered.samples);
    EXPECT_TRUE(log.Contains("is damaged or out of date"));
    EXPECT_EQ(fs::file_size(path), size);
    EXPECT_EQ(cache_.Load(*clip).samples, rendered.samples) << "the rewritten entry is sound";
  }
}

TEST_F(ClipCacheTest, ANewDefinitionReplacesTheClipsOldEntryAndLeavesOtherClipsAlone) {
  cache_.Load(*MakeClip("Blip", 1));
  // The name begins with that of the other clip and the hash is the same, so removal of old
  // entries by a loose name match would take this one too.
  cache_.Load(*MakeClip("Blip2", 1));
  EXPECT_EQ(Files(), 2u);
  const auto changed = MakeClip("Blip", 2, 660);
  cache_.Load(*changed);
  // Still two: the new Blip entry came and the one with hash 1 went.
  EXPECT_EQ(Files(), 2u);
  EXPECT_TRUE(fs::exists(cache_.PathOf(*changed)));
  EXPECT_FALSE(fs::exists(cache_.PathOf(*MakeClip("Blip", 1))));
  EXPECT_TRUE(fs::exists(cache_.PathOf(*MakeClip("Blip2", 1))));
}

// The cache lives in the data folder beside the stores and is written and read as they are.
TEST_F(ClipCacheTest, ALinkOrAPipeInAnEntrysPlaceIsNeitherFollowedNorWaitedOn) {
  const auto clip = MakeClip("Blip", 0x1234);
  const Pcm rendered = clip->Render();
  const std::string path = cache_.PathOf(*clip);
  // A whole entry of other samples outside the folder: followed, it would be read or written over.
  const fs::path outside = folder_.string() + "-outside";
  Pcm sevens = rendered;
  sevens.samples.assign(sevens.samples.size(), 7);
  // Writes an entry under the same file name in the other folder, since the name depends only on
  // the clip's name and hash.
  ClipCache(outside.string()).Store(*clip, sevens);
  const fs::path outsideEntry = outside / fs::path(path).filename();
  auto outsideBytes = [&] {
    std::ifstream in(outsideEntry, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const std::string before = outsideBytes();
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a link at the temporary name", [&] { fs::create_symlink(outsideEntry, TemporaryName(path)); }},
      {"a link at the entry", [&] { fs::create_symlink(outsideEntry, path); }},
      {"a pipe at the entry", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The entry written in the previous round must go, or the link or pipe could not be created in
    // its place.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    c.plant();
    // Sevens here would mean the link was followed. Opening a pipe for reading normally waits for
    // a writer, so a plain open would hang the test.
    EXPECT_EQ(cache_.Load(*clip).samples, rendered.samples);
    EXPECT_EQ(outsideBytes(), before);
    // symlink_status looks at the path itself; plain status would follow a link and report the
    // regular file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(TemporaryName(path))));
    EXPECT_EQ(cache_.Load(*clip).samples, rendered.samples) << "the entry written is sound";
  }
  fs::remove_all(outside);
}

TEST_F(ClipCacheTest, PlaceholdersAreSilentAndNeverStored) {
  const AudioClip placeholder("Quiet", 0.25f, true);
  const Pcm pcm = cache_.Load(placeholder);
  // 0.25 s at 44100 frames a second is 11025 frames.
  EXPECT_EQ(pcm.frames(), 11025u);
  EXPECT_TRUE(std::all_of(pcm.samples.begin(), pcm.samples.end(), [](int16_t s) { return s == 0; }));
  EXPECT_EQ(Files(), 0u);
}

}  // namespace
