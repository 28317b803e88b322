#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

// The game's own time server (tools/timeserver), started on a free loopback port for one test and
// stopped with it.
class TimeServerProcess {
 public:
  TimeServerProcess() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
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

 private:
  pid_t pid_ = -1;
  std::string url_;
};
