#include "game/save_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace game {

namespace {

// Closes a descriptor when the scope ends, whatever way it ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Closes now and reports whether the close went well; a failed close can
  // be the first sign that buffered data never reached the disk.
  bool close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// A rename or a removal lives in the directory; flushing it makes the change
// survive a crash, so that a loaded game is not there to be resumed again.
// (In the browser, flushing is what writes the folder back to the page's
// lasting storage.) Returns the flush's errno, 0 when it went well or the
// directory cannot be opened for it.
int flushDirectory(const std::string& directory) {
  Descriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return 0;
  return ::fsync(dir.get()) == 0 ? 0 : errno;
}

std::string directoryOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setError(std::string* error, const std::string& what, int code) {
  if (error) *error = what + ": " + std::strerror(code);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool allDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The name of a save as the game makes it: 1 to 8 lower-case letters and
// digits, then ".sav".
bool isSaveName(std::string_view name) {
  constexpr std::string_view kExtension = ".sav";
  if (name.size() <= kExtension.size() ||
      name.substr(name.size() - kExtension.size()) != kExtension)
    return false;
  name.remove_suffix(kExtension.size());
  if (name.size() > 8) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

constexpr int kTemporaryAttempts = 100;
constexpr time_t kStaleSeconds = 60;

}  // namespace

std::optional<long> temporaryWriter(std::string_view name) {
  constexpr std::string_view kSuffix = ".tmp";
  if (name.size() < 2 || name.front() != '.' || name.size() <= kSuffix.size() ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return std::nullopt;
  name.remove_prefix(1);
  name.remove_suffix(kSuffix.size());
  // NAME.sav . PID . N, read from the right.
  const auto lastDot = name.rfind('.');
  if (lastDot == std::string_view::npos) return std::nullopt;
  const std::string_view attempt = name.substr(lastDot + 1);
  name = name.substr(0, lastDot);
  const auto pidDot = name.rfind('.');
  if (pidDot == std::string_view::npos) return std::nullopt;
  const std::string_view pid = name.substr(pidDot + 1);
  name = name.substr(0, pidDot);
  if (!allDigits(attempt) || attempt.size() > 2 || (attempt.size() == 2 && attempt[0] == '0'))
    return std::nullopt;
  if (!allDigits(pid) || pid.size() > 9 || pid[0] == '0') return std::nullopt;
  if (!isSaveName(name)) return std::nullopt;
  return std::stol(std::string(pid));
}

void removeStaleTemporaries(const std::string& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<long> writer = temporaryWriter(entry->d_name);
    if (!writer || *writer == ::getpid()) continue;
    // Only a process that is certainly gone: one that runs under another
    // user (EPERM) is still writing, and so may be one we cannot ask about.
    if (::kill(static_cast<pid_t>(*writer), 0) == 0 || errno != ESRCH) continue;
    const std::string path = directory + "/" + entry->d_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
      continue;
    // A save takes a moment; a file of the last minute may belong to a
    // writer on another machine sharing the folder, where the number means
    // another process.
    if (info.st_mtime > ::time(nullptr) - kStaleSeconds) continue;
    ::unlink(path.c_str());
  }
  ::closedir(dir);
}

FileRead readFileBounded(const std::string& path, std::size_t maxBytes) {
  FileRead result;
  // Non-blocking, so that opening a pipe that nobody writes returns at once;
  // the check below then turns it away.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return result;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return result;

  // The file may grow while it is read, so the bound is kept on what is read,
  // not on what fstat said.
  char buffer[16384];
  for (;;) {
    std::size_t room = maxBytes - result.bytes.size() + 1;
    ssize_t n = ::read(fd.get(), buffer, room < sizeof buffer ? room : sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.bytes.clear();
      result.status = ReadStatus::Failed;
      return result;
    }
    if (n == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
    if (result.bytes.size() > maxBytes) {
      result.bytes.clear();
      result.status = ReadStatus::TooLarge;
      return result;
    }
  }
  result.status = ReadStatus::Ok;
  return result;
}

bool replaceFile(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string directory = directoryOf(path);
  const std::string stem = directory + "/." + baseNameOf(path) + "." + std::to_string(::getpid());

  // A name of our own that no other file has; O_EXCL never opens someone
  // else's file, and the mode lets the umask decide as for any new file.
  removeStaleTemporaries(directory);
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
    temporary = stem + "." + std::to_string(attempt) + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    setError(error, "cannot create " + temporary, errno);
    return false;
  }
  Descriptor file(fd);

  // A save the player has kept private stays private: the new file takes
  // the old one's permissions, and its owner and group where the system
  // lets us. Neither is worth failing the save for (some file systems keep
  // no permissions at all).
  struct stat old {};
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    if (::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
      // Another user's file in a shared folder: the new one is ours.
    }
    if (::fchmod(file.get(), old.st_mode & 0777) != 0) {
      // The default mode stays.
    }
  }

  auto fail = [&](const std::string& what) {
    int code = errno;
    if (file.valid()) file.close();
    ::unlink(temporary.c_str());
    setError(error, what, code);
    return false;
  };

  if (!writeAll(file.get(), bytes)) return fail("cannot write " + temporary);
  if (::fsync(file.get()) != 0) return fail("cannot flush " + temporary);
  if (!file.close()) return fail("cannot close " + temporary);
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot rename to " + path);

  // The file is already in place, so a directory that cannot be flushed is
  // not a failure of the save.
  flushDirectory(directory);
  return true;
}

RemoveStatus removeFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0)
    return errno == ENOENT ? RemoveStatus::Missing : RemoveStatus::Refused;
  // In the browser each tab has a folder of its own, and the removal reaches
  // the storage they share only with the flush, which says ENOENT when
  // another tab took the file first; on a disk unlink has said so already.
  if (flushDirectory(directoryOf(path)) == ENOENT) return RemoveStatus::Missing;
  return RemoveStatus::Removed;
}

}  // namespace game
