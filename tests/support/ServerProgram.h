#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

// One of the game's server programs (the time server, the board server) on a free loopback port
// for one test, stopped with it. `args` follow "--listen 127.0.0.1:0"; with `maxDescriptors` above
// 0 the server may open no more descriptors than that.
class ServerProgram {
 public:
  ServerProgram(const char* program, std::vector<std::string> args, rlim_t maxDescriptors = 0) {
    args.insert(args.begin(), {program, "--listen", "127.0.0.1:0"});
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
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
      execv(program, argv.data());
      _exit(127);
    }
    close(out[1]);
    // "listening on 127.0.0.1:PORT" once it takes requests.
    FILE* said = fdopen(out[0], "r");
    char line[256] = {};
    while (said && std::fgets(line, sizeof line, said)) {
      const std::string text = line;
      if (text.rfind("listening on ", 0) == 0) {
        port_ = std::stoi(text.substr(text.rfind(':') + 1));
        break;
      }
    }
    if (said) std::fclose(said);
  }
  ~ServerProgram() { Stop(SIGTERM); }
  ServerProgram(const ServerProgram&) = delete;
  ServerProgram& operator=(const ServerProgram&) = delete;

  void Stop(int signal) {
    if (pid_ <= 0) return;
    kill(pid_, signal);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // 0, and an empty address, when the server did not start.
  int port() const { return port_; }
  std::string url() const { return port_ ? "http://127.0.0.1:" + std::to_string(port_) : ""; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};
