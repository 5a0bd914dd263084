/*
 * Checks pc::web::translateBrowserKey against a table of browser key events, each with the result
 * it must give: a key, a break, or nullopt for a press that gives the program nothing. Each row
 * becomes a test of its own through the one parameterised body, so a new case needs just a new
 * row.
 */
#include "console/canvas/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using pc::Key;
using pc::web::BrowserAction;
using pc::web::BrowserKey;
using Kind = BrowserAction::Kind;

std::optional<BrowserAction> ordinary(uint8_t c) {
  return BrowserAction{Kind::Key, Key::ordinary(c)};
}
std::optional<BrowserAction> extended(Key k) {
  return BrowserAction{Kind::Key, k};
}
// A break carries no key, so the second member is left empty.
const std::optional<BrowserAction> kBreak = BrowserAction{Kind::Break, {}};

// In the rows, the event's braces give the name, its character, then Ctrl, Alt and the system key;
// what a row leaves out keeps its default.
struct KeyCase {
  const char* what;
  BrowserKey event;
  std::optional<BrowserAction> want;
  // GoogleTest finds this by the argument's type and prints the row's description in place of its
  // raw bytes.
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.what; }
};

class TranslateBrowserKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(TranslateBrowserKey, GivesThePcKey) {
  EXPECT_EQ(pc::web::translateBrowserKey(GetParam().event), GetParam().want);
}

// Some rows differ by one modifier: "@" with Ctrl and Alt is typed text, while "r" with Ctrl alone
// or "f" with Alt alone gives nullopt. The wanted bytes are those of code page 437, so U+00E9
// becomes 0x82.
INSTANTIATE_TEST_SUITE_P(
    Keys, TranslateBrowserKey,
    ::testing::Values(
        KeyCase{"a letter", {"a", U'a'}, ordinary('a')},
        KeyCase{"a capital, whatever Shift did", {"Q", U'Q'}, ordinary('Q')},
        KeyCase{"a character of another layout", {"\xc3\xa9", U'\u00e9'}, ordinary(0x82)},
        KeyCase{"AltGr, reported as Ctrl+Alt", {"@", U'@', true, true}, ordinary('@')},
        KeyCase{"the space bar", {" ", U' '}, ordinary(' ')},
        KeyCase{"Enter", {"Enter"}, ordinary(13)}, KeyCase{"Escape", {"Escape"}, ordinary(27)},
        KeyCase{"Backspace", {"Backspace"}, ordinary(8)}, KeyCase{"Tab", {"Tab"}, ordinary(9)},
        KeyCase{"an arrow", {"ArrowLeft"}, extended(pc::keys::kLeft)},
        KeyCase{"another arrow", {"ArrowDown"}, extended(pc::keys::kDown)},
        KeyCase{"Ctrl+C", {"c", U'c', true}, kBreak},
        KeyCase{"Ctrl+C with Caps Lock", {"C", U'C', true}, kBreak},
        KeyCase{"Ctrl+Break", {"Cancel", 0, true}, kBreak},
        KeyCase{"Ctrl+Pause", {"Pause", 0, true}, kBreak},
        KeyCase{"Break reported without Ctrl", {"Cancel"}, kBreak},
        KeyCase{"Pause alone is no break", {"Pause"}, std::nullopt},
        KeyCase{"F1, for the key list", {"F1"}, extended(Key::extended(pc::keys::kScanF1))},
        KeyCase{"F5 stays the browser's", {"F5"}, std::nullopt},
        KeyCase{"a browser shortcut", {"r", U'r', true}, std::nullopt},
        KeyCase{"an Alt shortcut", {"f", U'f', false, true}, std::nullopt},
        KeyCase{"the system key", {"a", U'a', false, false, true}, std::nullopt},
        KeyCase{"Shift alone", {"Shift"}, std::nullopt},
        KeyCase{"a character outside code page 437", {"\xe2\x82\xac", U'\u20ac'}, std::nullopt}));

}  // namespace
