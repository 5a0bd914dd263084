// Keys as the PC's keyboard services report them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// An ordinary key carries its character code; an extended key carries code 0
// and the key's scan code.
struct Key {
  uint8_t code = 0;
  uint8_t scan = 0;

  static constexpr Key ordinary(uint8_t c) { return Key{c, 0}; }
  static constexpr Key extended(uint8_t s) { return Key{0, s}; }
  bool isExtended() const { return code == 0; }
  // The pollKey form: one character, or code 0 followed by the scan code.
  std::string text() const {
    return isExtended() ? std::string{'\0', static_cast<char>(scan)}
                        : std::string(1, static_cast<char>(code));
  }
  friend bool operator==(Key, Key) = default;
};

namespace keys {
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;
constexpr uint8_t kScanHome = 71, kScanEnd = 79, kScanPageUp = 73, kScanPageDown = 81;
constexpr uint8_t kScanInsert = 82, kScanDelete = 83;
// F1 to F10 are 59 to 68; F11 and F12 are 133 and 134.
constexpr uint8_t kScanF1 = 59, kScanF11 = 133, kScanF12 = 134;
constexpr Key kUp = Key::extended(kScanUp);
constexpr Key kDown = Key::extended(kScanDown);
constexpr Key kLeft = Key::extended(kScanLeft);
constexpr Key kRight = Key::extended(kScanRight);

// The keys that are no printable character, by the names a key script
// gives them ({Enter}, {F1}); the first name of a key is the one a
// recording writes. (Ctrl+Break is no key the program reads, so it has no
// place here; a key script names it {Break}.)
struct NamedKey {
  std::string_view name;
  Key key;
};
constexpr std::array<NamedKey, 27> kNamed = {{
    {"Enter", Key::ordinary(kEnter)},
    {"Esc", Key::ordinary(kEsc)},
    {"Backspace", Key::ordinary(kBackspace)},
    {"Tab", Key::ordinary(kTab)},
    {"Space", Key::ordinary(kSpace)},
    {"Up", kUp},
    {"Down", kDown},
    {"Left", kLeft},
    {"Right", kRight},
    {"Home", Key::extended(kScanHome)},
    {"End", Key::extended(kScanEnd)},
    {"PageUp", Key::extended(kScanPageUp)},
    {"PageDown", Key::extended(kScanPageDown)},
    {"Insert", Key::extended(kScanInsert)},
    {"Delete", Key::extended(kScanDelete)},
    {"F1", Key::extended(kScanF1)},
    {"F2", Key::extended(kScanF1 + 1)},
    {"F3", Key::extended(kScanF1 + 2)},
    {"F4", Key::extended(kScanF1 + 3)},
    {"F5", Key::extended(kScanF1 + 4)},
    {"F6", Key::extended(kScanF1 + 5)},
    {"F7", Key::extended(kScanF1 + 6)},
    {"F8", Key::extended(kScanF1 + 7)},
    {"F9", Key::extended(kScanF1 + 8)},
    {"F10", Key::extended(kScanF1 + 9)},
    {"F11", Key::extended(kScanF11)},
    {"F12", Key::extended(kScanF11 + 1)},
}};
}  // namespace keys

}  // namespace pc
