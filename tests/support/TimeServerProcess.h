#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The game's own time server (tools/timeserver), started on a free loopback port for one test and
// stopped with it; with `maxDescriptors` above 0 it may open no more descriptors than that.
class TimeServerProcess {
 public:
  explicit TimeServerProcess(rlim_t maxDescriptors = 0) {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      // Only its standard streams: the test's own descriptors would count against the limit.
      close_range(3, ~0U, 0);
      if (maxDescriptors > 0) {
        const rlimit limit{maxDescriptors, maxDescriptors};
        setrlimit(RLIMIT_NOFILE, &limit);
      }
      execl(QV_TIMESERVER, QV_TIMESERVER, "--listen", "127.0.0.1:0", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // "listening on 127.0.0.1:PORT" once it accepts connections.
    FILE* said = fdopen(out[0], "r");
    char line[128] = {};
    if (said && std::fgets(line, sizeof line, said)) {
      const std::string text = line;
      const size_t colon = text.rfind(':');
      if (text.rfind("listening on ", 0) == 0 && colon != std::string::npos)
        url_ = "http://127.0.0.1:" + text.substr(colon + 1, text.find_last_not_of("\r\n") - colon) + "/";
    }
    if (said) std::fclose(said);
  }
  ~TimeServerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  TimeServerProcess(const TimeServerProcess&) = delete;
  TimeServerProcess& operator=(const TimeServerProcess&) = delete;

  // Empty when the server did not start.
  const std::string& url() const { return url_; }
  int port() const { return url_.empty() ? 0 : std::stoi(url_.substr(url_.rfind(':') + 1)); }

 private:
  pid_t pid_ = -1;
  std::string url_;
};
