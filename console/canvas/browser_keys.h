// What a browser's key press means to the PC: a key or the break. (Alt+Enter,
// the full-screen switch, stays with the page: a browser grants full screen
// only while it handles the key press itself.) A pure function of the event's fields, so
// the keyboard can be checked against a table without a browser.
#pragma once

#include <optional>
#include <string_view>

#include "console/keys.h"

namespace pc::web {

struct BrowserKey {
  // The event's `key`: a character ("a", "é") or a key's name ("Enter").
  std::string_view name;
  // The key's character when `name` is exactly one code point, else 0.
  char32_t character = 0;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

struct BrowserAction {
  enum class Kind { Key, Break };
  Kind kind = Kind::Key;
  Key key{};
  friend bool operator==(const BrowserAction&, const BrowserAction&) = default;
};

// Nothing for the keys the PC has no use for (Shift alone, F-keys the
// browser keeps, characters outside code page 437); those go on to the
// browser.
std::optional<BrowserAction> translateBrowserKey(const BrowserKey& event);

}  // namespace pc::web
