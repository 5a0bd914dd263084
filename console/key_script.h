// Key scripts: UTF-8 text whose characters are keys, with names in braces
// for the keys that have no character. Line ends are skipped. A script may
// begin with a seed directive, {Seed N}, the seed a recorded game was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_source.h"
#include "console/utf8.h"

namespace pc {

struct KeyScriptError {
  int line = 0;
  int column = 0;
  std::string message;
};

// Parses a script as its bytes come, in pieces of any size: every byte is
// looked at once and only the key being read is held, so a script of any
// length (or one that never ends) is parsed in linear time and small memory,
// and a fault is found as soon as its byte is read.
class KeyScriptParser {
 public:
  enum class Result { Key, NeedMore, Error };

  // Reads from the front of `bytes` until one key is complete and drops what
  // it read: Key (in `key`), NeedMore (every byte used, the key not yet
  // complete) or Error (see error(); every later call is an error too).
  Result next(std::string_view& bytes, ScriptKey& key);
  // The text has ended: a cut character or an open brace is an error.
  // Returns false when the script holds an error.
  bool finish();

  const std::optional<KeyScriptError>& error() const { return error_; }
  // The seed directive's number, once it has been read.
  const std::optional<double>& seed() const { return seed_; }

  // A name in braces is never longer than this; a brace that stays open for
  // longer is taken as one that was never closed.
  static constexpr size_t kLongestName = 40;

 private:
  enum class State { Text, Utf8, BraceOpened, BraceName };

  Result fail(std::string message);
  Result closeBrace(ScriptKey& key);
  Result character(char32_t code, ScriptKey& key);
  void startItem() {
    itemLine_ = line_;
    itemColumn_ = column_;
  }

  State state_ = State::Text;
  int line_ = 1;
  int column_ = 1;
  // Where the character or name being read began, for its error.
  int itemLine_ = 1;
  int itemColumn_ = 1;
  // The character being read, in State::Utf8.
  Utf8Decoder utf8_;
  std::string name_;
  bool sawCharacter_ = false;  // a byte-order mark is skipped only first
  bool sawKey_ = false;
  std::optional<double> seed_;
  std::optional<KeyScriptError> error_;
};

struct KeyScript {
  std::vector<ScriptKey> keys;
  std::optional<double> seed;
  size_t next = 0;

  bool usedUp() const { return next >= keys.size(); }
  const ScriptKey& take() { return keys[next++]; }
};

// A parsed script handing out its keys in order.
class ScriptKeys final : public KeySource {
 public:
  explicit ScriptKeys(KeyScript script) : script_(std::move(script)) {}
  std::optional<ScriptKey> next() override {
    if (script_.usedUp()) return std::nullopt;
    return script_.take();
  }

 private:
  KeyScript script_;
};

// Parses a whole script held in memory; characters outside code page 437,
// unknown names and invalid UTF-8 are errors, reported with their line and
// column.
KeyScript parseKeyScript(std::string_view text, std::optional<KeyScriptError>& error);

// The script text that types one key, as a recording writes it: a key's own
// character where it has one (its code page 437 picture for the control
// codes), its name in braces otherwise.
std::string keyScriptText(const ScriptKey& key);
// The directive that gives a recorded game its seed, with its line end.
std::string seedDirective(double seed);

}  // namespace pc
