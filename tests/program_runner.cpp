/*
 * Starts a built program with its output caught in two pipes, and supplies the scripts, temporary
 * paths and short-lived pipe readers such runs need. The parent drains both pipes to their end
 * before it collects the exit status. Temporary files share one folder named after the process id,
 * so names must differ within a test process.
 */
#include "tests/program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testing_support {

std::string programPath(const std::string& program) {
  namespace fs = std::filesystem;
  for (const char* dir : {"effects", "game", "flare", "winglow"}) {
    fs::path p = fs::path(SUITE_BINARY_DIR) / dir / program;
    if (fs::exists(p)) return p.string();
  }
  throw std::runtime_error("program not built: " + program);
}

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workingDirectory,
                      const std::vector<std::string>& environment,
                      const std::function<void()>& inChild) {
  const std::string path = programPath(program);
  int outPipe[2], errPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, STDIN_FILENO);
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    close(outPipe[0]);
    close(errPipe[0]);
    // _exit skips the exit handlers and stdio buffers copied from the test process, which would
    // otherwise run or be written twice.
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // putenv keeps the pointer itself; the strings live in the caller's vector, which lasts until
    // execv.
    for (const std::string& setting : environment) putenv(const_cast<char*>(setting.c_str()));
    if (inChild) inChild();
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // While the parent held a write end open, its reads would never see the end of the output.
  close(outPipe[1]);
  close(errPipe[1]);
  ProgramRun run;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  char buf[65536];
  while (open > 0) {
    // Both pipes are watched together: reading one to its end first could leave the child blocked
    // on the other, full one.
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll skips negative descriptors, so a finished pipe no longer wakes the loop.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? run.out : run.err).append(buf, static_cast<size_t>(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

std::string privateTempPath(const std::string& name) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("suite-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  return (dir / name).string();
}

std::thread readThenLeave(const std::string& path, size_t bytes) {
  return std::thread([path, bytes] {
    // Opening a named pipe for reading blocks until a writer opens it, hence the separate thread.
    const int fd = open(path.c_str(), O_RDONLY);
    // The pipe holds a page at most, so that a writer soon finds it broken;
    // a writer quick enough to fill it first keeps its size, so the tests
    // write more than any pipe holds.
    fcntl(fd, F_SETPIPE_SZ, 4096);
    std::string taken(bytes, '\0');
    size_t got = 0;
    // A read may return less than asked: 12 of 20 bytes leave 8 for the next round. End of file or
    // an error stops the loop.
    for (ssize_t n = 1; got < bytes && n > 0; got += n > 0 ? static_cast<size_t>(n) : 0)
      n = read(fd, taken.data() + got, bytes - got);
    close(fd);
  });
}

std::string ignoredKeysScript(int keys) {
  std::string script = "{Seed 9}Bob{Enter}H";
  // Each name is 10 bytes, so 7000 of them make 70,000, above 65,536.
  for (int i = 0; i < keys; ++i) script += "{PageDown}";
  return script;
}

BrokenPipeRecording::BrokenPipeRecording(const std::string& name)
    : keys(writeTempFile(name + ".keys", ignoredKeysScript(7000))),
      fifo(privateTempPath(name + ".pipe")),
      dump(privateTempPath(name + ".dump")) {
  // mkfifo fails if the name already exists, so leftovers go first.
  std::remove(fifo.c_str());
  std::remove(dump.c_str());
  made = mkfifo(fifo.c_str(), 0600) == 0;
  if (made) reader_ = readThenLeave(fifo, 20);
}

BrokenPipeRecording::~BrokenPipeRecording() {
  // Destroying a thread that is still joinable would terminate the test process.
  leave();
  std::remove(fifo.c_str());
  std::remove(dump.c_str());
}

void BrokenPipeRecording::leave() {
  // The check allows a second call, and a pipe that was never made and so has no reader.
  if (reader_.joinable()) reader_.join();
}

std::string writeTempFile(const std::string& name, const std::string& text) {
  std::string path = privateTempPath(name);
  // The unnamed stream closes at the end of this statement, so the text is written out before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

}  // namespace testing_support
