/*
 * Starts child processes for tests with fork and exec, and collects them with waitpid. An XServer
 * comes first: its display() string is what spawnOnDisplay puts in a program's DISPLAY, and the
 * pid that returns goes to exitWithin.
 */
#include "tests/x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace testing_support {

std::string shellOutput(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

pid_t spawnOnDisplay(const std::vector<std::string>& argv, const std::string& display,
                     const std::vector<std::string>& environment) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("XSCREENSAVER_WINDOW");
    // SDL unloads the X libraries it opened when the window goes, and what
    // they leave behind can no longer be told from the program's own; the
    // headless and off-screen tests look for the program's leaks.
    setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
    // putenv keeps the pointer rather than a copy; the strings outlive it here because exec
    // follows in the same scope. Coming last, these settings override the ones above.
    for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // Reached only when exec fails; _exit skips the exit handlers and stdio buffers inherited from
    // the test process.
    _exit(127);
  }
  return pid;
}

int exitWithin(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    // On -1 the process is neither killed nor reaped, so the pid stays valid for another call.
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A program ended by SIGTERM (15) gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

XServer::XServer(const std::string& screen) {
  int report[2];
  if (pipe(report) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    close(report[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0), dup2(null, 1), dup2(null, 2);
    const std::string fd = std::to_string(report[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
          "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  // With the parent's write end closed, a server that dies early ends the read loop at once
  // instead of at the 20-second timeout.
  close(report[1]);
  std::string number;
  pollfd ready{report[0], POLLIN, 0};
  char c = 0;
  while (poll(&ready, 1, 20000) == 1 && read(report[0], &c, 1) == 1 && c != '\n') number += c;
  close(report[0]);
  if (!number.empty()) display_ = ":" + number;
}

XServer::~XServer() {
  // Without this check, a pid_ of -1 would make kill signal every process it may.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace testing_support
