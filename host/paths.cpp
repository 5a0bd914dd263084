/*
 * Works out where a path leads and whether two paths reach one file. Files that exist are compared
 * by what stat reports; only when neither exists are links followed and folders resolved, to
 * compare the places where they would be made.
 */
#include "host/paths.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace host {

namespace {

// "out.txt" gives ".", "/out.txt" gives "/", "a/b.txt" gives "a".
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The place of a file that does not exist yet: its folder resolved.
std::string placeOf(const std::string& path) {
  // Only the folder is resolved, since realpath fails on a missing file; it allocates the result,
  // hence free.
  const std::unique_ptr<char, decltype(&free)> folder(realpath(folderOf(path).c_str(), nullptr),
                                                      free);
  if (!folder) return path;
  const std::string resolved = folder.get();
  return (resolved == "/" ? "" : resolved) + "/" + nameOf(path);
}

}  // namespace

std::string linkTarget(const std::string& path) {
  std::string target = path;
  // As many links as the system itself follows before it calls it a loop.
  for (int links = 0; links < 40; ++links) {
    struct stat status {};
    // lstat looks at the link itself, so a dangling link is still followed to its missing target.
    if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return target;
    char text[PATH_MAX];
    // readlink adds no terminating zero; the length comes from n.
    const ssize_t n = readlink(target.c_str(), text, sizeof text - 1);
    if (n <= 0) return target;
    const std::string to(text, static_cast<size_t>(n));
    // A relative target counts from the link's folder: "out/last" pointing to "run1" gives
    // "out/run1".
    target = to[0] == '/' ? to : folderOf(target) + "/" + to;
  }
  return target;
}

bool sameFile(const std::string& a, const std::string& b) {
  struct Seen {
    bool exists = false;
    struct stat status {};
  };
  auto look = [](const std::string& path) {
    Seen seen;
    seen.exists = path == "-" ? fstat(STDOUT_FILENO, &seen.status) == 0
                              : stat(path.c_str(), &seen.status) == 0;
    return seen;
  };
  if (a == "-" && b == "-") return false;  // one stream, written in turn
  const Seen first = look(a), second = look(b);
  if (first.exists != second.exists) return false;
  if (first.exists) {
    const mode_t type = first.status.st_mode & S_IFMT;
    // Inode numbers repeat across file systems, so the device must match too.
    return (type == S_IFREG || type == S_IFIFO) && first.status.st_dev == second.status.st_dev &&
           first.status.st_ino == second.status.st_ino;
  }
  if (a == "-" || b == "-") return false;
  return placeOf(linkTarget(a)) == placeOf(linkTarget(b));
}

}  // namespace host
