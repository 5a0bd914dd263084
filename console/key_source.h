// Where a key script's keys come from, one at a time, as they are used.
#pragma once

#include <chrono>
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
  // The next key, or nothing: the script is used up (and stays so), unless
  // waiting() says that more may still come. Never waits.
  virtual std::optional<ScriptKey> next() = 0;
  // After next() gave nothing: keys may still come (a pipe whose writer has
  // not written them yet, a key held back by --key-delay).
  virtual bool waiting() const { return false; }
  // Sleeps until next() may have a key, or `most` has passed; zero only
  // looks. Never spins.
  virtual void wait(std::chrono::nanoseconds most) { (void)most; }
  // The script cannot go on: it holds a fault or could not be read. The run
  // should end at once, even where a used-up script would let it go on.
  virtual bool broken() const { return false; }
};

}  // namespace pc
