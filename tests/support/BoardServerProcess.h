#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

// The board server (quorvex-boards) on a free loopback port for one test, keeping its database in
// `dataDir`, stopped with the test.
class BoardServerProcess {
 public:
  explicit BoardServerProcess(const std::string& dataDir) {
    std::filesystem::create_directories(dataDir);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close_range(3, ~0U, 0);
      execl(QV_BOARDS, QV_BOARDS, "--listen", "127.0.0.1:0", "--data-dir", dataDir.c_str(), "--workers", "1",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    // "listening on 127.0.0.1:PORT" once it takes requests.
    FILE* said = fdopen(out[0], "r");
    char line[256] = {};
    while (said && std::fgets(line, sizeof line, said)) {
      const std::string text = line;
      const size_t colon = text.rfind(':');
      if (text.rfind("listening on ", 0) == 0 && colon != std::string::npos) {
        url_ = "http://127.0.0.1:" + text.substr(colon + 1, text.find_last_not_of("\r\n") - colon);
        break;
      }
    }
    if (said) std::fclose(said);
  }
  ~BoardServerProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  BoardServerProcess(const BoardServerProcess&) = delete;
  BoardServerProcess& operator=(const BoardServerProcess&) = delete;

  // "http://127.0.0.1:PORT"; empty when the server did not start.
  const std::string& url() const { return url_; }

 private:
  pid_t pid_ = -1;
  std::string url_;
};
