#include "console/key_script.h"

#include <array>
#include <utility>

#include "console/cp437.h"

namespace pc {

namespace {

struct NamedKey {
  std::string_view name;
  ScriptKey key;
};

constexpr std::array<NamedKey, 10> kNames = {{
    {"Enter", {Key::ordinary(keys::kEnter), false}},
    {"Esc", {Key::ordinary(keys::kEsc), false}},
    {"Backspace", {Key::ordinary(keys::kBackspace), false}},
    {"Tab", {Key::ordinary(keys::kTab), false}},
    {"Space", {Key::ordinary(keys::kSpace), false}},
    {"Up", {keys::kUp, false}},
    {"Down", {keys::kDown, false}},
    {"Left", {keys::kLeft, false}},
    {"Right", {keys::kRight, false}},
    {"Break", {Key{}, true}},
}};

// Decodes one UTF-8 sequence; returns the code point and its length, or a
// length of 0 for a malformed sequence.
std::pair<char32_t, size_t> decodeUtf8(std::string_view s, size_t i) {
  auto b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) return {b, 1};
  size_t len = (b >= 0xF0 && b < 0xF8) ? 4 : (b >= 0xE0) ? 3 : (b >= 0xC0) ? 2 : 0;
  if (len == 0 || i + len > s.size()) return {0, 0};
  char32_t cp = b & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    auto c = static_cast<unsigned char>(s[i + k]);
    if ((c & 0xC0) != 0x80) return {0, 0};
    cp = (cp << 6) | (c & 0x3F);
  }
  return {cp, len};
}

}  // namespace

KeyScript parseKeyScript(std::string_view text, std::optional<KeyScriptError>& error) {
  KeyScript script;
  error.reset();
  int line = 1, column = 1;
  auto fail = [&](std::string message) {
    error = KeyScriptError{line, column, std::move(message)};
    return KeyScript{};
  };
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\n') {
      ++line;
      column = 1;
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '{') {
      if (i + 1 < text.size() && text[i + 1] == '{') {
        script.keys.push_back({Key::ordinary('{'), false});
        i += 2;
        column += 2;
        continue;
      }
      size_t close = text.find('}', i);
      size_t lineEnd = text.find('\n', i);
      if (close == std::string_view::npos || (lineEnd != std::string_view::npos && lineEnd < close))
        return fail("unclosed '{' (write {{ for a literal brace)");
      std::string_view name = text.substr(i + 1, close - i - 1);
      const NamedKey* found = nullptr;
      for (const auto& k : kNames)
        if (k.name == name) found = &k;
      if (!found) return fail("unknown key name {" + std::string(name) + "}");
      script.keys.push_back(found->key);
      column += static_cast<int>(close - i + 1);
      i = close + 1;
      continue;
    }
    auto [cp, len] = decodeUtf8(text, i);
    if (len == 0) return fail("text is not valid UTF-8");
    // A control character written into the script (a tab, an escape) is the
    // key that types it; the code page's pictures for those codes are
    // other characters.
    auto code = (cp < 32 || cp == 127) ? std::optional<uint8_t>(static_cast<uint8_t>(cp))
                                       : unicodeToCp437(cp);
    if (!code || *code == 0) return fail("character has no key on the PC keyboard");
    script.keys.push_back({Key::ordinary(*code), false});
    i += len;
    ++column;
  }
  return script;
}

}  // namespace pc
