// Key scripts: UTF-8 text whose characters are keys, with names in braces
// for the keys that have no character. Line ends are skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key_source.h"

namespace pc {

struct KeyScriptError {
  int line = 0;
  int column = 0;
  std::string message;
};

struct KeyScript {
  std::vector<ScriptKey> keys;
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

// Parses a script; characters outside code page 437 and unknown names are
// errors, reported with their line and column.
KeyScript parseKeyScript(std::string_view text, std::optional<KeyScriptError>& error);

}  // namespace pc
