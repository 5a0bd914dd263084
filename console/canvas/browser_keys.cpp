#include "console/canvas/browser_keys.h"

#include <array>
#include <utility>

#include "console/cp437.h"

namespace pc::web {

namespace {

using Kind = BrowserAction::Kind;

BrowserAction keyAction(Key key) {
  return BrowserAction{Kind::Key, key};
}

using keys::kScanDelete, keys::kScanEnd, keys::kScanHome, keys::kScanInsert, keys::kScanPageDown,
    keys::kScanPageUp;

// The keys that are no character, by the names browsers give them.
constexpr std::array<std::pair<std::string_view, Key>, 15> kNamedKeys{{
    {"Enter", Key::ordinary(keys::kEnter)},
    {"Escape", Key::ordinary(keys::kEsc)},
    {"Esc", Key::ordinary(keys::kEsc)},
    {"Backspace", Key::ordinary(keys::kBackspace)},
    {"Tab", Key::ordinary(keys::kTab)},
    {"ArrowUp", keys::kUp},
    {"ArrowDown", keys::kDown},
    {"ArrowLeft", keys::kLeft},
    {"ArrowRight", keys::kRight},
    {"Home", Key::extended(kScanHome)},
    {"End", Key::extended(kScanEnd)},
    {"PageUp", Key::extended(kScanPageUp)},
    {"PageDown", Key::extended(kScanPageDown)},
    {"Delete", Key::extended(kScanDelete)},
    {"F1", Key::extended(keys::kScanF1)},
}};

}  // namespace

std::optional<BrowserAction> translateBrowserKey(const BrowserKey& event) {
  // Ctrl+Break arrives as "Cancel" in most browsers, as "Pause" in some.
  if (event.name == "Cancel" || (event.ctrl && event.name == "Pause") ||
      (event.ctrl && (event.character == 'c' || event.character == 'C')))
    return BrowserAction{Kind::Break, {}};
  if (event.name == "Insert") return keyAction(Key::extended(kScanInsert));
  for (const auto& [name, key] : kNamedKeys)
    if (event.name == name) return keyAction(key);
  // A character typed with Ctrl, Alt or the system key held is a shortcut
  // of the browser or the desktop, not text (AltGr, which some browsers
  // report as Ctrl+Alt, gives its character as the key all the same).
  if (event.character < 0x20 || event.character == 0x7F) return std::nullopt;
  if ((event.ctrl != event.alt) || event.meta) return std::nullopt;
  if (auto code = unicodeToCp437(event.character)) return keyAction(Key::ordinary(*code));
  return std::nullopt;
}

}  // namespace pc::web
