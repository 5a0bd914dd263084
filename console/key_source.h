// Where a key script's keys come from, one at a time, as they are used.
#pragma once

#include <optional>

#include "console/keys.h"

namespace pc {

struct ScriptKey {
  Key key;
  bool isBreak = false;  // {Break}: Ctrl+Break
  friend bool operator==(const ScriptKey&, const ScriptKey&) = default;
};

class KeySource {
 public:
  virtual ~KeySource() = default;
  // The next key, or nothing once the script is used up (and ever after).
  virtual std::optional<ScriptKey> next() = 0;
};

}  // namespace pc
