#include "host/module.h"

#include <dlfcn.h>

#include <filesystem>

namespace host {

void* moduleEntry(const char* file, const char* symbol, const char* what, std::string& error) {
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  const std::filesystem::path installed =
      program.parent_path().parent_path() / SUITE_MODULE_DIR_INSTALLED / file;
  const std::filesystem::path built = std::filesystem::path(SUITE_MODULE_DIR_BUILT) / file;
  std::string failure;
  for (const std::filesystem::path& path : {installed, built}) {
    if (!std::filesystem::exists(path, ignored)) continue;
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      if (void* entry = dlsym(module, symbol)) return entry;
    }
    failure = dlerror();
  }
  error = std::string(what) +
          " cannot be loaded: " + (failure.empty() ? "it is not installed" : failure);
  return nullptr;
}

}  // namespace host
