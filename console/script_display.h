// A key script as a display: wraps the display the run is shown on and is
// its keyboard. Presents, finish and the inner display's events go through
// (so a window's close or Ctrl+C still ends a scripted run); the inner
// display's own keys are dropped, since the script types for the user.
//
// The script's keys are handed over one per read of the program (readKey),
// so a scripted run takes each key at the same point every time, whatever
// the clock says. Once the script is used up, a wait for a key reports a
// close: the run ends as a closed window ends it. A script that has no key
// yet (a pipe whose writer has not written, a paced key) is waited for as
// the keyboard is, the inner display's close and break still answered; a
// script with a fault reports a close at the next read of any kind.
#pragma once

#include <memory>

#include "console/forwarding_display.h"
#include "console/key_script.h"
#include "console/key_source.h"

namespace pc {

class ScriptDisplay final : public ForwardingDisplay {
 public:
  // Without keys the script is empty: nobody types.
  explicit ScriptDisplay(Display& inner, std::unique_ptr<KeySource> keys = nullptr);
  ScriptDisplay(Display& inner, KeyScript script);

  // Types these keys from now on, in place of what was left.
  void useKeys(std::unique_ptr<KeySource> keys);
  void useKeys(KeyScript script);

  void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) override;
  bool readKey(InputSink& sink) override;

 private:
  std::optional<ScriptKey> take();
  bool broken() const;

  std::unique_ptr<KeySource> keys_;
  bool usedUp_ = false;
};

}  // namespace pc
