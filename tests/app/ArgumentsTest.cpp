/*
 * Checks the command line at two levels: Arguments::Parse is called directly for its fields and
 * `error` text, and the built program is run through Program for its output and exit status. Parse
 * reports a problem by filling in `error`, so an empty text means the options were accepted. Where
 * a test goes through a table of inputs, SCOPED_TRACE puts the current one into the failure
 * message.
 */
#include "app/Arguments.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

// Runs the program with `args`; its exit status, and what it wrote on stdout and on stderr.
struct ProgramRun {
  // Stays -1 when the program could not be seen to exit normally.
  int status = -1;
  std::string out, err;
};
ProgramRun Program(const std::string& args) {
  // popen gives a pipe for stdout alone, so stderr takes the way through a file, named by process
  // id to keep parallel runs apart.
  const std::string errFile = testing::TempDir() + "arguments-stderr-" + std::to_string(::getpid());
  const std::string cmd = std::string(QV_BINARY) + " " + args + " 2>" + errFile;
  ProgramRun run;
  FILE* p = ::popen(cmd.c_str(), "r");
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) run.out.append(buf.data(), n);
  // pclose waits for the program to end, so the stderr file is complete when it is read below.
  const int raw = ::pclose(p);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  if (FILE* f = std::fopen(errFile.c_str(), "r")) {
    while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) run.err.append(buf.data(), n);
    std::fclose(f);
  }
  std::remove(errFile.c_str());
  return run;
}

TEST(ArgumentsHelp, HelpAndVersionAnswerAtOnceWhateverFollows) {
  struct Case {
    std::vector<std::string> args;
    bool help, version;
  };
  // Nothing after help or version is looked at: `--no-such-option` and a `--seed` without its
  // number would both be errors on their own.
  const Case cases[] = {
      {{"--help"}, true, false},
      {{"-h"}, true, false},
      {{"--headless", "--help", "--no-such-option"}, true, false},
      {{"--version"}, false, true},
      {{"--version", "--seed"}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const Arguments a = Arguments::Parse(c.args);
    EXPECT_EQ(a.error, "");
    EXPECT_EQ(a.help, c.help);
    EXPECT_EQ(a.version, c.version);
  }
  // An error before them still stands.
  EXPECT_EQ(Arguments::Parse({"--seed", "x", "--help"}).error, "--seed needs a whole number, not 'x'");
}

TEST(ArgumentsHelp, TheProgramPrintsHelpAndVersionAndExitsZero) {
  const ProgramRun help = Program("--help");
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so the output has to
  // begin with the usage line.
  EXPECT_EQ(help.out.rfind("usage: quorvex", 0), 0u) << help.out;
  for (const char* shown : {"--headless", "--check-content", "--version", "Space", "gamepad", "F11"}) {
    EXPECT_NE(help.out.find(shown), std::string::npos) << shown;
  }
  EXPECT_EQ(help.err, "");

  const ProgramRun version = Program("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, Arguments::Version() + "\n");
  // "quorvex" and a version of three numbers.
  const std::string number = Arguments::Version().substr(std::string("quorvex ").size());
  // substr cuts off eight characters without looking at them; putting the prefix back proves that
  // they were `quorvex ` and a space.
  EXPECT_EQ(Arguments::Version(), "quorvex " + number);
  // Two dots and otherwise only digits, as in 1.2.3.
  EXPECT_EQ(std::count(number.begin(), number.end(), '.'), 2) << number;
  EXPECT_EQ(number.find_first_not_of("0123456789."), std::string::npos) << number;
}

TEST(ArgumentsHelp, AnUnknownOptionIsNamedWithTheUsageAndExitsTwo) {
  const ProgramRun run = Program("--bogus");
  EXPECT_EQ(run.status, 2);
  // The error and the usage go to stderr, so whatever reads the program's output gets nothing.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err.rfind("unknown option '--bogus'\nusage: quorvex", 0), 0u) << run.err;
  EXPECT_EQ(Arguments::Parse({"--headless", "-x"}).error, "unknown option '-x'");
}

TEST(ArgumentsConfig, EachConfigOptionIsAKeyAndItsValue) {
  // The key ends at the first '=', so the address keeps the one inside it, and `ads.gameId=` is a
  // valid pair with an empty value. The pairs stay in the order given.
  Arguments a = Arguments::Parse({"--config", "ads.videoSeconds=2", "--config", "time.url=http://x/a=b",
                                  "--config", "ads.gameId=", "--local-ads"});
  ASSERT_EQ(a.error, "");
  using Pair = std::pair<std::string, std::string>;
  EXPECT_EQ(a.config, (std::vector<Pair>{{"ads.videoSeconds", "2"}, {"time.url", "http://x/a=b"}, {"ads.gameId", ""}}));
  EXPECT_TRUE(a.localAds);
}

TEST(ArgumentsConfig, AConfigOptionWithoutKeyOrValueIsAnError) {
  // `novalue` has no '=' and `=2` has no key. A `--config` that ends the line gets a different
  // message, because nothing follows it to be split.
  for (const char* bad : {"novalue", "=2"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(Arguments::Parse({"--config", bad}).error.find("--config needs key=value"), std::string::npos);
  }
  EXPECT_EQ(Arguments::Parse({"--config"}).error, "--config needs a value");
}

// A frame time below a millisecond makes a run of any length take more frames than anyone waits for.
TEST(ArgumentsFrameTime, OnlyAMillisecondToASecondIsAFrameTime) {
  // Both limits are themselves valid. 1e-30 is greater than zero, so a check for a positive number
  // alone would let it through.
  const std::pair<const char*, bool> cases[] = {
      {"0.001", true}, {"1", true}, {"0.0166", true}, {"0.0009", false}, {"1e-30", false}, {"0", false}, {"1.5", false},
  };
  for (const auto& [value, valid] : cases) {
    SCOPED_TRACE(value);
    const Arguments a = Arguments::Parse({"--frame-time", value});
    EXPECT_EQ(a.error.empty(), valid) << a.error;
    if (!valid) {
      EXPECT_NE(a.error.find("at least 0.001 and at most 1 second"), std::string::npos) << a.error;
    }
  }
}

}  // namespace
