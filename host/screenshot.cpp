/*
 * Turns a screen into RGB bytes and hands them to a PNG writer that is looked up in a module. A
 * save to a given path and a numbered save both end in writePng, which gets its function from
 * pngWriter, so a build without PNG support fails there with a reason. A numbered save first
 * claims a free file name, then has the picture written to that path.
 */
#include "host/screenshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/render.h"
#if SUITE_HAS_PNG
#include "host/module.h"
#endif

namespace host {

bool canWritePng() {
#if SUITE_HAS_PNG
  return true;
#else
  return false;
#endif
}

namespace {
using WritePng = bool (*)(const std::string&, int, int, const std::vector<uint8_t>&, std::string&);

WritePng pngWriter(std::string& error) {
#if SUITE_HAS_PNG
  static WritePng write = nullptr;
  // Only an entry that was found is kept: after a failed load the pointer is still null, so the
  // next call tries again.
  if (!write)
    write = reinterpret_cast<WritePng>(
        moduleEntry("suite-png.so", "suiteWritePng", "the PNG writer", error));
  return write;
#else
  error = "this build writes no PNG files";
  return nullptr;
#endif
}
}  // namespace

bool pngWriterReady(std::string& error) {
  return pngWriter(error) != nullptr;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
              std::string& error) {
  const WritePng write = pngWriter(error);
  return write && write(path, width, height, rgb, error);
}

namespace {

std::vector<uint8_t> screenRgb(const pc::ScreenModel& screen) {
  std::vector<uint32_t> argb;
  pc::renderScreen(screen, argb);
  std::vector<uint8_t> rgb(argb.size() * 3);
  for (size_t i = 0; i < argb.size(); ++i) {
    // The casts keep the low byte of each shift, and the alpha is dropped: 0xFF123456 becomes
    // 0x12, 0x34, 0x56.
    rgb[i * 3] = static_cast<uint8_t>(argb[i] >> 16);
    rgb[i * 3 + 1] = static_cast<uint8_t>(argb[i] >> 8);
    rgb[i * 3 + 2] = static_cast<uint8_t>(argb[i]);
  }
  return rgb;
}

bool isFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The path as a person reads it: the home folder as ~.
std::string shown(const std::string& path) {
  const char* home = std::getenv("HOME");
  // The slash ends the match at a folder's name: with HOME=/home/me, /home/me/a.png is shown as
  // ~/a.png, while /home/mel/a.png stays whole.
  const std::string prefix = home && *home ? std::string(home) + "/" : std::string();
  if (!prefix.empty() && path.rfind(prefix, 0) == 0) return "~/" + path.substr(prefix.size());
  return path;
}

}  // namespace

bool writeScreenshot(const pc::ScreenModel& screen, const std::string& path, std::string& error) {
  return writePng(path, screen.pixelWidth(), screen.pixelHeight(), screenRgb(screen), error);
}

std::string screenshotFolder() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && isFolder(pictures))
    return pictures;
  if (const char* home = std::getenv("HOME"); home && *home) {
    std::string folder = std::string(home) + "/Pictures";
    if (isFolder(folder)) return folder;
  }
  return ".";
}

std::string saveNumberedPng(const std::string& folder, const std::string& program, int width,
                            int height, const std::vector<uint8_t>& rgb) {
  // Empty for the current folder, which the messages below also test for.
  const std::string base = folder == "." ? std::string() : folder + "/";
  constexpr int kMostNumbers = 9999;
  for (int number = 1; number <= kMostNumbers; ++number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    const std::string path = base + program + "-" + digits + ".png";
    // Claimed by creating it, so that two runs never take the same name.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      // Only a taken name moves on to the next number. Another error, such as a missing folder,
      // ends the search with its reason.
      if (errno == EEXIST) continue;
      return "screenshot not saved: " + shown(path) + ": " + std::strerror(errno);
    }
    // The descriptor served only to claim the name; the writer is given the path.
    close(fd);
    std::string error;
    if (!writePng(path, width, height, rgb, error)) {
      // Without this a failed write would leave the claimed file behind, and its number used up.
      std::remove(path.c_str());
      return "screenshot not saved: " + error;
    }
    return "saved " + (base.empty() ? path + " in the current folder" : shown(path));
  }
  return "screenshot not saved: " + shown(base.empty() ? "." : folder) + " holds " + program +
         "-001.png to -" + std::to_string(kMostNumbers) + ".png";
}

std::string saveNumberedScreenshot(const pc::ScreenModel& screen, const std::string& folder,
                                   const std::string& program) {
  return saveNumberedPng(folder, program, screen.pixelWidth(), screen.pixelHeight(),
                         screenRgb(screen));
}

}  // namespace host
