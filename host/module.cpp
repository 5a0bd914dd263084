#include "host/module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

namespace host {

namespace {

constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// The loader maps a module's segments straight from the file, so a file cut
// short (a full disk, an interrupted copy) would fault with SIGBUS inside
// dlopen, when the missing page is first touched. So the file is read first:
// an ELF shared object for this machine whose headers and loaded segments
// all lie inside it. Why it is not, or "" when it is.
std::string notAModule(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  std::string why;
  ElfW(Ehdr) header{};
  if (fstat(fd, &status) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    why = "it is not a file";
  } else if (status.st_size == 0) {
    why = "the file is empty";
  } else if (pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
             std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    why = "the file is no shared object";
  } else if (header.e_ident[EI_CLASS] != kNativeClass || header.e_type != ET_DYN ||
             header.e_phentsize != sizeof(ElfW(Phdr))) {
    why = "the file is no shared object for this machine";
  } else {
    const auto size = static_cast<uint64_t>(status.st_size);
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    const size_t bytes = segments.size() * sizeof(ElfW(Phdr));
    if (header.e_phoff > size || bytes > size - header.e_phoff ||
        pread(fd, segments.data(), bytes, static_cast<off_t>(header.e_phoff)) !=
            static_cast<ssize_t>(bytes)) {
      why = "the file is cut short";
    } else {
      for (const ElfW(Phdr) & segment : segments)
        if (segment.p_type == PT_LOAD &&
            (segment.p_offset > size || segment.p_filesz > size - segment.p_offset))
          why = "the file is cut short";
    }
  }
  ::close(fd);
  return why;
}

}  // namespace

std::string moduleFolder(std::string& error) {
  // Only the program's own place counts: a folder found from the current
  // one, or one the build machine had, could hold anybody's file.
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed || !program.is_absolute()) {
    error = "the program's own folder is unknown (/proc/self/exe: " +
            (failed ? failed.message() : std::string("no path")) + ")";
    return {};
  }
  return (program.parent_path().parent_path() / SUITE_MODULE_DIR).string();
}

void* moduleEntry(const char* file, const char* symbol, const char* what, std::string& error) {
  const std::string folder = moduleFolder(error);
  if (folder.empty()) {
    error = std::string(what) + " cannot be loaded: " + error;
    return nullptr;
  }
  const std::string path = folder + "/" + file;
  auto refuse = [&](const std::string& why) -> void* {
    error = std::string(what) + " cannot be loaded: " + path + ": " + why;
    return nullptr;
  };
  if (access(path.c_str(), F_OK) != 0)
    return refuse(errno == ENOENT ? "it is not installed" : std::strerror(errno));
  if (std::string why = notAModule(path); !why.empty()) return refuse(why);
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // The loader's own words name the library that is missing, or what is
  // wrong with the file.
  if (!module) {
    const char* why = dlerror();
    error = std::string(what) + " cannot be loaded: " + (why ? why : path);
    return nullptr;
  }
  if (void* entry = dlsym(module, symbol)) return entry;
  return refuse(std::string("it has no ") + symbol);
}

}  // namespace host
