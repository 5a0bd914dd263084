/*
 * Turns the bytes of a key script into keys, and keys and seeds back into script text. The parser
 * is a state machine that can stop after any byte: next() sends plain and decoded characters to
 * character() and a closed name to closeBrace(), and returns as soon as one of them yields a key.
 * The first fault is kept and ends the parse. After the last bytes finish() must be called, since
 * only it can tell that a character or a name was cut off. parseKeyScript runs these steps over a
 * whole text.
 */
#include "console/key_script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <version>

#include "console/cp437.h"
#include "console/numeric.h"

namespace pc {

namespace {

// Ctrl+Break, the one name that is no key.
constexpr std::string_view kBreakName = "Break";

// Any other extended key, by its scan code: {Scan 94}.
constexpr std::string_view kScanName = "Scan ";
constexpr std::string_view kSeedName = "Seed";

bool readNumber(std::string_view text, double& value) {
  return readDecimal(text, value);
}

}  // namespace

// Reports the place where the current character or name began, not the byte that broke it: an
// unknown name in "ab{Foo}" is reported at column 3.
KeyScriptParser::Result KeyScriptParser::fail(std::string message) {
  error_ = KeyScriptError{itemLine_, itemColumn_, std::move(message)};
  return Result::Error;
}

KeyScriptParser::Result KeyScriptParser::character(char32_t code, ScriptKey& key) {
  state_ = State::Text;
  const bool first = !sawCharacter_;
  sawCharacter_ = true;
  // Returns before the column moves on, so the first visible character is still at column 1.
  if (code == 0xFEFF && first) return Result::NeedMore;  // the byte-order mark
  ++column_;
  // A control character written into the script (a tab, an escape) is the
  // key that types it; the code page's pictures for those codes are other
  // characters.
  auto pc = (code < 32 || code == 127) ? std::optional<uint8_t>(static_cast<uint8_t>(code))
                                       : unicodeToCp437(code);
  // Code 0 marks an extended key, so an ordinary key cannot carry it.
  if (!pc || *pc == 0) return fail("character has no key on the PC keyboard");
  key = {Key::ordinary(*pc), false};
  sawKey_ = true;
  return Result::Key;
}

KeyScriptParser::Result KeyScriptParser::closeBrace(ScriptKey& key) {
  state_ = State::Text;
  const std::string_view name = name_;
  if (name == kBreakName) {
    key = {Key{}, true};
    sawKey_ = true;
    return Result::Key;
  }
  for (const auto& k : keys::kNamed) {
    if (k.name == name) {
      key = {k.key, false};
      sawKey_ = true;
      return Result::Key;
    }
  }
  if (name.substr(0, kScanName.size()) == kScanName) {
    long long scan = 0;
    if (readWholeDecimal(name.substr(kScanName.size()), scan) && scan >= 0 && scan <= 255) {
      key = {Key::extended(static_cast<uint8_t>(scan)), false};
      sawKey_ = true;
      return Result::Key;
    }
    return fail("{Scan N} wants a scan code from 0 to 255");
  }
  // {Seed} alone comes in here too, to be told that it wants a number, while a longer word such as
  // {Seedling} goes on to the unknown names.
  if (name.substr(0, kSeedName.size()) == kSeedName &&
      (name.size() == kSeedName.size() || name[kSeedName.size()] == ' ')) {
    double seed = 0;
    // The min keeps substr within the name when nothing follows "Seed"; a start past the end would
    // throw.
    if (!readNumber(name.substr(std::min(name.size(), kSeedName.size() + 1)), seed))
      return fail("the seed directive wants a number, as in {Seed 31234}");
    if (sawKey_) return fail("the seed directive must come before the first key");
    if (seed_) return fail("the seed is given twice");
    seed_ = seed;
    // A directive types nothing, so next() goes on to the following byte in the same call.
    return Result::NeedMore;
  }
  return fail("unknown key name {" + name_ + "}");
}

KeyScriptParser::Result KeyScriptParser::next(std::string_view& bytes, ScriptKey& key) {
  if (error_) return Result::Error;
  size_t i = 0;
  Result result = Result::NeedMore;
  while (i < bytes.size() && result == Result::NeedMore) {
    const auto b = static_cast<unsigned char>(bytes[i++]);
    switch (state_) {
      case State::Text:
        // Done for each byte read between items, so the place stays that of the first byte while a
        // longer character or a name is being read.
        startItem();
        if (b == '\n') {
          sawCharacter_ = true;
          ++line_;
          column_ = 1;
        } else if (b == '\r') {
          sawCharacter_ = true;  // skipped, whatever the line ends
        } else if (b == '{') {
          sawCharacter_ = true;
          ++column_;
          state_ = State::BraceOpened;
        } else if (b < 0x80) {
          result = character(b, key);
        } else if (utf8_.feed(b) == Utf8Decoder::Step::Invalid) {
          result = fail("text is not valid UTF-8");
        } else {
          state_ = State::Utf8;
        }
        break;
      case State::Utf8:
        // A script is refused at its first byte that breaks a character.
        if (const Utf8Decoder::Step step = utf8_.feed(b); step == Utf8Decoder::Step::Char)
          result = character(utf8_.character(), key);  // back to State::Text
        else if (step != Utf8Decoder::Step::More)
          result = fail("text is not valid UTF-8");
        break;
      case State::BraceOpened:
        if (b == '{') {
          ++column_;
          state_ = State::Text;
          key = {Key::ordinary('{'), false};
          sawKey_ = true;
          result = Result::Key;
          break;
        }
        // This byte is already the first of the name, so it falls through to be handled there;
        // "{}" thus ends as an unknown, empty name.
        name_.clear();
        state_ = State::BraceName;
        [[fallthrough]];
      case State::BraceName:
        // The length is tested before the closing brace, so a name of 40 bytes may close but one
        // of 41 is refused. This also bounds what a brace left open can hold.
        if (b == '\n' || name_.size() > kLongestName)
          result = fail("unclosed '{' (write {{ for a literal brace)");
        else if (b == '}')
          result = closeBrace(key);
        else
          name_ += static_cast<char>(b);
        // A name's column is that of its brace; the characters after it
        // count as one column each, as they do in text.
        if (result != Result::Error && (b & 0xC0) != 0x80) ++column_;
        break;
    }
  }
  // Only the bytes looked at are dropped; those after a complete key stay for the next call.
  bytes.remove_prefix(i);
  return result;
}

bool KeyScriptParser::finish() {
  if (error_) return false;
  if (state_ == State::Utf8) fail("text is not valid UTF-8");
  if (state_ == State::BraceOpened || state_ == State::BraceName)
    fail("unclosed '{' (write {{ for a literal brace)");
  return !error_;
}

KeyScript parseKeyScript(std::string_view text, std::optional<KeyScriptError>& error) {
  KeyScriptParser parser;
  KeyScript script;
  ScriptKey key;
  KeyScriptParser::Result result;
  while ((result = parser.next(text, key)) == KeyScriptParser::Result::Key)
    script.keys.push_back(key);
  // One fault discards the keys read before it, so the caller gets the whole script or an empty
  // one.
  if (result == KeyScriptParser::Result::Error || !parser.finish()) {
    error = parser.error();
    return KeyScript{};
  }
  error.reset();
  script.seed = parser.seed();
  return script;
}

std::string keyScriptText(const ScriptKey& key) {
  // Must come first: the break carries an empty Key, which would otherwise be written as {Scan 0}.
  if (key.isBreak) return "{" + std::string(kBreakName) + "}";
  // A blank is written as itself, although it has a name. An extended key without a name falls to
  // the next line, as {Scan 94} does.
  for (const auto& k : keys::kNamed)
    if (k.key == key.key && k.name != "Space") return "{" + std::string(k.name) + "}";
  if (key.key.isExtended()) return "{Scan " + std::to_string(key.key.scan) + "}";
  if (key.key.code == '{') return "{{";
  return utf8(cp437ToUnicode(key.key.code));
}

std::string seedDirective(double seed) {
#if __cpp_lib_to_chars >= 201611L
  // Without a precision, to_chars writes the shortest text that reads back as the same double. The
  // seed must be finite, as the parser takes decimal numbers only.
  std::array<char, 64> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), seed);
  (void)error;  // 64 characters hold any double
  return "{Seed " + std::string(digits.data(), end) + "}\n";
#else
  // A standard library without to_chars for reals (the browser build's):
  // the fewest digits that read back as the same seed.
  std::string text;
  // 31234 stops at precision 5, the first that reads back equal. 17 digits are enough for any
  // double, and the limit also ends the loop for a NaN, which equals nothing.
  for (int precision = 1;; ++precision) {
    text = realText(seed, precision);
    if (precision >= 17 || std::strtod(text.c_str(), nullptr) == seed) break;
  }
  return "{Seed " + text + "}\n";
#endif
}

}  // namespace pc
