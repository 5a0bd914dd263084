// The Display interface: how a back-end shows the screen model and hands
// input back. The Console calls it; a Display never calls a program and
// never ends the run: it reports what happened and the Console decides.
//
// Every call is pure here, so that a Display that wraps another one
// (forwarding_display.h: the keyboard of a run, the key help, a recording)
// cannot compile until it passes a new call on. A back-end starts from
// `BackEnd`, which gives the calls a back-end may leave alone their
// do-nothing answers.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "console/key_list.h"
#include "console/key_source.h"
#include "console/keys.h"
#include "console/screen.h"

namespace pc {

// Where a Display delivers what the user did.
class InputSink {
 public:
  virtual ~InputSink() = default;
  virtual void keyPressed(Key key) = 0;
  // Ctrl+Break (Ctrl+C in a terminal or window).
  virtual void breakPressed() = 0;
  // The window was closed, or nobody can type any more (a used-up key
  // script, a headless run): the run ends at once.
  virtual void closeRequested() = 0;
  // The terminal went away: nothing can be shown or typed any more. A sink
  // that makes no difference takes it for a close.
  virtual void hungUp() { closeRequested(); }
};

class Display {
 public:
  virtual ~Display() = default;
  // Shows the model. A back-end keeps its own copy of the last frame it
  // presented and sends only what changed.
  virtual void present(const ScreenModel& screen) = 0;

  // Delivers pending events to the sink. The Console calls it in two ways:
  // - with a zero timeout while the program computes, to let the display
  //   catch up (after a present, at the discard of pending keys, from pollKey
  //   when no key waits). Does not block, except while the display cannot
  //   show the screen at all (a terminal too small for it): then the
  //   program waits here until it can, or until the user stops it.
  // - without a timeout when the program waits for a key: sleeps until
  //   something arrives for the sink. A display that can have no input any
  //   more reports a close instead of sleeping for ever.
  // With another timeout, returns once input arrived or the time ran out.
  // Must not spin.
  virtual void waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) = 0;

  // The program reads the keyboard and no key is waiting in the console:
  // pollKey finding none, each turn of waitKey, and now and then from
  // checkBreak (every so many checks, or passes of a program that counts
  // them; never by the clock). A display that holds keys back (a key
  // script, keys typed ahead) hands the next one to the sink and returns
  // true; otherwise it returns false and the Console goes on to waitEvents.
  // Cheap: never waits and never asks the system for input.
  virtual bool readKey(InputSink& sink) = 0;

  // Called once when the run is over, before the Display is destroyed, so a
  // back-end can leave the last picture visible.
  virtual void finish(const ScreenModel& screen) = 0;

  // Said before finish() when the program ended without waiting for the
  // player to read its last screen (the hero starved, "*Break*", a console
  // error): a back-end that would take the picture away at the end (a
  // window) keeps it until the player dismisses it. Others ignore it.
  virtual void keepLastScreen() = 0;

  // A short line the back-end shows outside the picture: in the window's
  // or the terminal's title (after the program's name), and where it has
  // room for it also in a terminal's row below the picture or a window's
  // black border; never over the picture. Empty: none.
  virtual void setHint(const std::string& hint) = 0;

  // Shows `keys` over the picture (key_list.h) until it is called with
  // null: only what the back-end shows changes, never the screen the
  // program sees, its dumps or its screenshots. A back-end without a
  // picture ignores it.
  virtual void showKeyList(const KeyList* keys) = 0;

  // The program took this key from the console (or acted on the break): a
  // recording writes it down. Keys that a discard dropped never come here.
  virtual void taken(const ScriptKey& key) = 0;

  // Whether a person sees this display and types at it: the host adds what
  // only a person needs (the key help on F1) where one does.
  virtual bool seenByAPerson() const = 0;
};

// Where a back-end starts: it must show the model and deliver its events;
// the other calls have the answers of a back-end that holds no keys back,
// shows its last picture at the end, has no room for a hint nor a key list,
// records nothing and is seen by a person.
class BackEnd : public Display {
 public:
  bool readKey(InputSink&) override { return false; }
  void finish(const ScreenModel& screen) override { present(screen); }
  void keepLastScreen() override {}
  void setHint(const std::string&) override {}
  void showKeyList(const KeyList*) override {}
  void taken(const ScriptKey&) override {}
  bool seenByAPerson() const override { return true; }
};

}  // namespace pc
