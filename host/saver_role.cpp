/*
 * Decides from the options and the environment whether a run draws into a screen saver's window,
 * and at what pace. The overload that takes a ProgramInfo reads the environment and leaves the
 * choice to the other, which depends on its arguments alone.
 */
#include "host/saver_role.h"

#include <cstdlib>

namespace host {

std::optional<SaverTarget> saverTarget(const RunOptions& options, const char* saverWindow) {
  if (options.windowId) return SaverTarget{*options.windowId};
  const unsigned long named = saverWindow ? windowIdValue(saverWindow) : 0;
  if (options.root) return SaverTarget{named};
  const bool mayDrawInWindow =
      options.display == DisplayKind::Auto || options.display == DisplayKind::Window;
  // Zero means the root window only under --root; here it means that no window was named.
  if (named != 0 && mayDrawInWindow) return SaverTarget{named};
  return std::nullopt;
}

std::optional<SaverTarget> saverTarget(const ProgramInfo& info, const RunOptions& options) {
  if (!info.usesPasses && !info.usesFrames) return std::nullopt;
  return saverTarget(options, std::getenv("XSCREENSAVER_WINDOW"));
}

std::string saverRefusal(const RunOptions& options) {
  if (!options.root && !options.windowId) return {};
  if (options.display == DisplayKind::Auto || options.display == DisplayKind::Window) return {};
  return std::string(options.root ? "--root" : "--window-id") +
         " draws into a window: it does not go with --display=" +
         (options.display == DisplayKind::Terminal ? "terminal" : "headless");
}

std::optional<double> effectSpeed(const RunOptions& options, bool saver) {
  if (options.speed) {
    // Zero returns here instead of falling through, so a saver's run asked for full speed is not
    // slowed to kSaverSpeed.
    if (*options.speed > 0) return options.speed;
    return std::nullopt;  // max
  }
  if (saver) return kSaverSpeed;
  return std::nullopt;
}

}  // namespace host
