#include "host/module.h"

#include <dlfcn.h>

#include <filesystem>
#include <vector>

namespace host {

void* moduleEntry(const char* file, const char* symbol, const char* what, std::string& error) {
  std::error_code ignored;
  std::vector<std::filesystem::path> places;
  // Without the program's own place (no /proc) there is no folder beside
  // it: never one found from the current folder instead.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  if (program.is_absolute())
    places.push_back(program.parent_path().parent_path() / SUITE_MODULE_DIR_INSTALLED / file);
  places.push_back(std::filesystem::path(SUITE_MODULE_DIR_BUILT) / file);
  std::string failure;
  for (const std::filesystem::path& path : places) {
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
