// Feeds any bytes to the key-script parser, cut into pieces the input itself
// chooses, and checks what must hold whatever the bytes: the pieces do not
// change the keys or the error; every key is one the PC could send; a
// script that is read without error writes back, key by key, to a script
// that reads as the same keys; and, outside braces, the text is refused as
// invalid UTF-8 exactly when a decoder written from the code point ranges
// finds it invalid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_script.h"

namespace {

struct Outcome {
  std::vector<pc::ScriptKey> keys;
  std::optional<pc::KeyScriptError> error;
  std::optional<double> seed;
};

Outcome parseInPieces(std::string_view text, std::string_view cuts) {
  pc::KeyScriptParser parser;
  Outcome outcome;
  pc::ScriptKey key;
  size_t cut = 0;
  while (!text.empty() && !parser.error()) {
    const size_t length = cuts.empty() ? text.size() : 1 + (cuts[cut++ % cuts.size()] & 15);
    std::string_view piece = text.substr(0, length);
    text.remove_prefix(piece.size());
    while (parser.next(piece, key) == pc::KeyScriptParser::Result::Key) outcome.keys.push_back(key);
    if (!piece.empty() && !parser.error()) std::abort();  // a piece is always used up
  }
  parser.finish();
  outcome.error = parser.error();
  outcome.seed = parser.seed();
  return outcome;
}

// Validity of UTF-8 by decoding each sequence to its value and checking the
// value against the shortest form and the ranges Unicode allows.
bool validUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    size_t length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > s.size()) return false;
    char32_t value = length == 1 ? b : b & (0xFF >> (length + 1));
    for (size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c >> 6) != 2) return false;
      value = (value << 6) | (c & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < shortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

bool same(const pc::KeyScriptError& a, const pc::KeyScriptError& b) {
  return a.line == b.line && a.column == b.column && a.message == b.message;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first bytes, up to the first 0xFF, choose the pieces; the rest is
  // the script.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t split = std::min(all.find('\xff'), std::min<size_t>(size, 8));
  const std::string_view cuts = all.substr(0, split);
  const std::string_view text = all.substr(std::min(size, split + 1));

  const Outcome whole = parseInPieces(text, {});
  const Outcome pieces = parseInPieces(text, cuts);
  if (whole.error.has_value() != pieces.error.has_value()) std::abort();
  if (whole.error && !same(*whole.error, *pieces.error)) std::abort();
  if (!whole.error && (whole.keys != pieces.keys || whole.seed != pieces.seed)) std::abort();
  if (whole.error && (whole.error->line < 1 || whole.error->column < 1)) std::abort();

  for (const pc::ScriptKey& k : whole.keys)
    if (!k.isBreak && !k.key.isExtended() && k.key.code == 0) std::abort();

  if (text.find('{') == std::string_view::npos) {
    const bool refusedAsUtf8 =
        whole.error && whole.error->message.find("UTF-8") != std::string::npos;
    if (validUtf8(text) == refusedAsUtf8) {
      // Invalid text may first meet another fault (a NUL, a character the
      // PC lacks) before its bad byte; valid text is never refused as UTF-8.
      if (refusedAsUtf8 || !whole.error) std::abort();
    }
  }

  if (!whole.error) {
    std::string written = whole.seed ? pc::seedDirective(*whole.seed) : std::string();
    for (const pc::ScriptKey& k : whole.keys) written += pc::keyScriptText(k);
    std::optional<pc::KeyScriptError> error;
    const pc::KeyScript again = pc::parseKeyScript(written, error);
    if (error || again.keys != whole.keys || again.seed != whole.seed) std::abort();
  }
  return 0;
}
