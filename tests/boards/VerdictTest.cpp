/*
 * Pins down how a submitted run is accepted and turned into a board figure, and the helpers around
 * that. A claim is judged against the playback of the run, with an empty string as the verdict for
 * acceptance; a separate step then picks the figure a board stores. The remaining tests cover the
 * per-address token bucket, hashing and secret comparison, and how an external verifier program
 * that fails or hangs is reported. The tests share no state, and time is passed in by hand except
 * where a real process is run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "boards/Boards.h"
#include "boards/Crypto.h"
#include "boards/RateLimiter.h"
#include "boards/Verification.h"

namespace {

using namespace boards;

// Builds a playback of kind Played. The frame count is fixed at 3585 because the "had not ended"
// case below expects that very number in its message.
Playback Played(bool ended, bool won, int score, int coins, int wave) {
  Playback p;
  p.kind = Playback::Kind::Played;
  p.ended = ended;
  p.won = won;
  p.score = score;
  p.coins = coins;
  p.wave = wave;
  p.frames = 3585;
  return p;
}

// Each refused case differs from an accepted one in a single figure, so the expected message shows
// which check fired. The messages are compared whole, so rewording one in Judge breaks this test.
TEST(BoardsVerdict, ARunCountsOnlyWhenItEndedExactlyAsClaimed) {
  struct Case {
    std::string scene;
    Claim claim;
    Playback played;
    std::string reason;  // empty: accepted
  };
  const Case cases[] = {
      {"Level1", {true, 10800, 40, 0}, Played(true, true, 10800, 40, 5), ""},
      {"Level1", {true, 10800, 40, 0}, Played(false, false, 10800, 40, 5), "the run had not ended when its 3585 frames were played"},
      {"Level1", {true, 10800, 40, 0}, Played(true, false, 10800, 40, 5), "the run was lost, not won as claimed"},
      {"Level1", {true, 99999, 40, 0}, Played(true, true, 10800, 40, 5), "the run ended with score 10800, not the claimed 99999"},
      {"Level1", {true, 10800, 41, 0}, Played(true, true, 10800, 40, 5), "the run picked up 40 coins, not the claimed 41"},
      // A level's wave is not claimed; an endless run's is.
      {"Level1", {true, 10800, 40, 9}, Played(true, true, 10800, 40, 5), ""},
      {"Endless", {false, 500, 3, 7}, Played(true, false, 500, 3, 7), ""},
      {"Endless", {false, 500, 3, 9}, Played(true, false, 500, 3, 7), "the run reached wave 7, not the claimed 9"},
  };
  for (const Case& c : cases) {
    RunSubmission run;
    run.scene = c.scene;
    run.claim = c.claim;
    EXPECT_EQ(Judge(run, c.played), c.reason) << c.scene << " score " << c.claim.score;
  }
}

// A score or coins board takes its figure from a lost run too, while a levels board takes the
// level number and only from a win. A refusal is an empty optional with the reason, naming the
// board, left in error.
TEST(BoardsVerdict, EachBoardTakesItsOwnFigureOfARun) {
  const Board score{"s", Counts::Score, Keep::Best}, levels{"l", Counts::LevelsWon, Keep::Best}, coins{"c", Counts::Coins, Keep::Sum};
  std::string error;
  EXPECT_EQ(ValueOf(score, "Level3", {false, 700, 12, 0}, error), 700);
  EXPECT_EQ(ValueOf(coins, "Endless", {false, 700, 12, 4}, error), 12);
  EXPECT_EQ(ValueOf(levels, "Level17", {true, 700, 12, 0}, error), 17);
  EXPECT_EQ(ValueOf(levels, "Level17", {false, 700, 12, 0}, error), std::nullopt);
  EXPECT_EQ(error, "only a level won counts on l");
  EXPECT_EQ(ValueOf(levels, "Endless", {true, 700, 12, 0}, error), std::nullopt);
  // LevelOf answers 0 for whatever is not "Level" plus a plain positive number. "Level07" fails on
  // its leading zero, so one level cannot go by two names, and the last entry has a number too
  // large for a 32-bit int.
  for (const char* notALevel : {"Level", "Level0", "Level07", "Level1x", "Main", "Level-1", "Level99999999999"})
    EXPECT_EQ(LevelOf(notALevel), 0) << notALevel;
}

TEST(BoardsVerdict, AnAddressGetsItsBurstThenATokenAtTheRateItIsAllowed) {
  RateLimiter limiter(60, 3);  // one a second, three at once
  const auto start = RateLimiter::Clock::now();
  int retry = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("1.2.3.4", start, retry)) << i;
  EXPECT_FALSE(limiter.Take("1.2.3.4", start, retry));
  // The bucket is empty and refills at one token a second, so the wait reported is 1 s.
  EXPECT_EQ(retry, 1);
  EXPECT_TRUE(limiter.Take("5.6.7.8", start, retry));  // another address has its own bucket
  // After 500 ms only half a token is back, so this is refused. The refusal costs nothing: at 1100
  // ms the bucket holds 1.1 tokens and the next call passes.
  EXPECT_FALSE(limiter.Take("1.2.3.4", start + std::chrono::milliseconds(500), retry));
  EXPECT_TRUE(limiter.Take("1.2.3.4", start + std::chrono::milliseconds(1100), retry));
  // A long pause fills the bucket to its burst, no further.
  const auto later = start + std::chrono::hours(1);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("1.2.3.4", later, retry)) << i;
  EXPECT_FALSE(limiter.Take("1.2.3.4", later, retry));
}

TEST(BoardsVerdict, TokensAreHashedWithSha256AndComparedWhole) {
  EXPECT_EQ(Sha256::Of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // Feeding the text in pieces must give the same digest as hashing it at once.
  EXPECT_EQ(Sha256().Add("a").Add("bc").Hex(), Sha256::Of("abc"));
  EXPECT_EQ(Sha256::Of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  const std::string a = RandomHex(32), b = RandomHex(32);
  // 32 random bytes at two hex digits each make 64 characters.
  EXPECT_EQ(a.size(), 64u);
  EXPECT_NE(a, b);
  // The copy has its own buffer, so equality has to come from the contents and not from the
  // address.
  EXPECT_TRUE(SameSecret(a, std::string(a)));
  EXPECT_FALSE(SameSecret(a, b));
  // A prefix that matches in all its 63 characters must still fail on length.
  EXPECT_FALSE(SameSecret(a, a.substr(0, 63)));
}

}  // namespace

namespace {

TEST(BoardsVerdict, AVerifierThatCannotBeRunKeepsTheRunQueuedAndOneThatHangsRefusesIt) {
  using boards::Playback;
  // Failed stands for a verifier that gave no verdict, Refused for one that used up its time;
  // callers can tell the two apart by kind alone.
  struct Case {
    const char* program;
    Playback::Kind kind;
    const char* says;
  };
  const Case cases[] = {
      {"/nonexistent/quorvex-boards", Playback::Kind::Failed, "cannot start the verifier"},
      {"/bin/false", Playback::Kind::Failed, "ended with status 1 and no verdict"},
      {"/usr/bin/yes", Playback::Kind::Refused, "the replay took longer than 1 s to play"},  // talks for ever
  };
  for (const Case& c : cases) {
    const Playback played = boards::PlayInVerifier(c.program, "{}", std::chrono::seconds(1));
    EXPECT_EQ(played.kind, c.kind) << c.program;
    // Only a part of the reason is matched, so the message may carry more detail around it.
    EXPECT_NE(played.why.find(c.says), std::string::npos) << c.program << ": " << played.why;
  }
}

}  // namespace
