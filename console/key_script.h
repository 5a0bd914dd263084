// Key scripts: UTF-8 text whose characters are keys, with names in braces
// for the keys that have no character. Line ends are skipped.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace pc {

struct ScriptKey {
  Key key;
  bool isBreak = false;  // {Break}: Ctrl+Break
};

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

// Parses a script; characters outside code page 437 and unknown names are
// errors, reported with their line and column.
KeyScript parseKeyScript(std::string_view text, std::optional<KeyScriptError>& error);

}  // namespace pc
