#include "host/key_file.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "host/paths.h"
#include "host/say.h"

namespace host {

std::unique_ptr<KeyFile> KeyFile::open(const std::string& path, std::string& error) {
  // Without O_NONBLOCK, opening a named pipe would wait for its writer
  // before anything is shown.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read key script " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  struct stat status {};
  const bool pipe = fstat(fd, &status) == 0 && !S_ISREG(status.st_mode) && !S_ISBLK(status.st_mode);
  return std::unique_ptr<KeyFile>(new KeyFile(fd, path, pipe));
}

KeyFile::KeyFile(int fd, std::string path, bool pipe)
    : fd_(fd), path_(std::move(path)), pipe_(pipe), buffer_(new char[kBufferSize]) {}

KeyFile::~KeyFile() {
  ::close(fd_);
}

bool KeyFile::fill() {
  if (ended_ || broken()) return false;
  if (pipe_) {
    // A pipe that nobody has opened for writing yet reads as ended; poll
    // tells it from one whose writer has gone (POLLHUP).
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
      dry_ = true;
      return false;
    }
  }
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.get(), kBufferSize);
    if (n > 0) {
      start_ = 0;
      end_ = static_cast<size_t>(n);
      dry_ = false;
      return true;
    }
    if (n == 0) {
      ended_ = true;
      parser_.finish();
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      dry_ = true;
      return false;
    }
    readError_ = std::strerror(errno);
    return false;
  }
}

std::optional<pc::ScriptKey> KeyFile::next() {
  if (held_) return std::exchange(held_, std::nullopt);
  for (;;) {
    if (broken()) return std::nullopt;
    if (start_ < end_) {
      std::string_view bytes(buffer_.get() + start_, end_ - start_);
      pc::ScriptKey key;
      const auto result = parser_.next(bytes, key);
      start_ = end_ - bytes.size();
      if (result == pc::KeyScriptParser::Result::Key) return key;
      continue;
    }
    // Reading never waits here; a pipe that was found empty is only looked
    // at again by wait(), so a program that reads keys in a busy loop does
    // not ask the system every time.
    if (dry_ || !fill()) return std::nullopt;
  }
}

void KeyFile::wait(std::chrono::nanoseconds most) {
  if (held_ || start_ < end_ || !waiting()) return;
  if (pipe_) {
    pollfd p{fd_, POLLIN, 0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(most).count();
    poll(&p, 1, static_cast<int>(ms));
  }
  dry_ = false;
}

void KeyFile::readHead() {
  while (!held_) {
    held_ = next();
    if (held_ || !waiting()) return;
    pollfd p{fd_, POLLIN, 0};
    poll(&p, 1, -1);
    dry_ = false;
  }
}

std::string KeyFile::fault() const {
  if (!readError_.empty()) return "cannot read key script " + path_ + ": " + readError_;
  if (const auto& e = parser_.error())
    return path_ + ":" + std::to_string(e->line) + ":" + std::to_string(e->column) + ": " +
           e->message;
  return {};
}

std::unique_ptr<KeyRecording> KeyRecording::open(const std::string& path, std::string& error) {
  // Made here, or there before: only a file made here is removed when the
  // run never begins. A link to a file not there yet makes its target.
  const std::string target = linkTarget(path);
  bool made = true;
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0 && errno == EEXIST) {
    made = false;
    fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<KeyRecording>(new KeyRecording(fd, path, target, made));
}

KeyRecording::KeyRecording(int fd, std::string path, std::string target, bool made)
    : fd_(fd), path_(std::move(path)), target_(std::move(target)), made_(made) {
  struct stat status {};
  file_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

KeyRecording::~KeyRecording() {
  if (fd_ >= 0) ::close(fd_);
  if (!begun_ && made_) ::unlink(target_.c_str());
}

void KeyRecording::begin() {
  begun_ = true;
  if (file_ && ftruncate(fd_, 0) != 0) fail(errno);
}

void KeyRecording::fail(int error) {
  if (failure_.empty()) failure_ = path_ + ": " + std::strerror(error ? error : EIO);
}

void KeyRecording::write(std::string_view piece) {
  if (!failure_.empty() || fd_ < 0) return;
  const PipeSignalHeld quiet;
  size_t done = 0;
  while (done < piece.size()) {
    const ssize_t n = ::write(fd_, piece.data() + done, piece.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      fail(n < 0 ? errno : ENOSPC);
      // The piece's first bytes went in: they are taken back, so that the
      // file ends on its last whole key. A pipe takes a short piece whole
      // or not at all.
      if (done > 0 && file_ && ftruncate(fd_, whole_) != 0) fail(errno);
      return;
    }
  }
  whole_ += static_cast<off_t>(done);
}

bool KeyRecording::close(std::string& error) {
  if (fd_ >= 0 && ::close(fd_) != 0) fail(errno);
  fd_ = -1;
  if (failure_.empty()) return true;
  error = failure_;
  return false;
}

}  // namespace host
