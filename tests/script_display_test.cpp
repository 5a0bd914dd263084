#include "console/script_display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_display.h"

namespace {

using std::chrono::nanoseconds;

// A display whose user types 'x' (and presses Ctrl+C, if asked) at every
// look, and can be closed; it logs what reaches it.
class BusyDisplay final : public pc::BackEnd {
 public:
  void present(const pc::ScreenModel&) override { log.push_back("present"); }
  void waitEvents(pc::InputSink& sink, std::optional<nanoseconds> timeout) override {
    log.push_back(timeout && timeout->count() == 0 ? "look" : "wait");
    sink.keyPressed(pc::Key::ordinary('x'));
    if (breaks) sink.breakPressed();
    if (closed) sink.closeRequested();
  }
  void finish(const pc::ScreenModel&) override { log.push_back("finish"); }
  bool breaks = false;
  bool closed = false;
  std::vector<std::string> log;
};

struct Log final : pc::InputSink {
  void keyPressed(pc::Key key) override { events += static_cast<char>(key.code); }
  void breakPressed() override { events += 'B'; }
  void closeRequested() override { events += 'C'; }
  std::string events;
};

pc::KeyScript script(std::string_view text) {
  std::optional<pc::KeyScriptError> error;
  pc::KeyScript keys = pc::parseKeyScript(text, error);
  EXPECT_FALSE(error) << text;
  return keys;
}

TEST(ScriptDisplay, TypesOneKeyPerReadAndPassesOnAllButTheInnerKeys) {
  BusyDisplay inner;
  inner.breaks = true;
  pc::ScriptDisplay display(inner, script("a{Break}b"));
  Log sink;
  EXPECT_TRUE(display.readKey(sink));
  EXPECT_EQ(sink.events, "a");
  display.waitEvents(sink, nanoseconds::zero());
  EXPECT_EQ(sink.events, "aB");  // the inner break, not its 'x' nor a script key
  EXPECT_TRUE(display.readKey(sink));
  EXPECT_TRUE(display.readKey(sink));
  EXPECT_EQ(sink.events, "aBBb");
  EXPECT_FALSE(display.readKey(sink));
  EXPECT_FALSE(display.readKey(sink));
  // Used up: a wait for a key reports a close without waiting on the inner
  // display, which is only looked at.
  display.waitEvents(sink, std::nullopt);
  EXPECT_EQ(sink.events, "aBBbBC");
  display.present(pc::ScreenModel{});
  display.finish(pc::ScreenModel{});
  EXPECT_EQ(inner.log, (std::vector<std::string>{"look", "look", "present", "finish"}));
}

TEST(ScriptDisplay, AWaitWithKeysLeftIsAnsweredByTheScript) {
  pc::HeadlessDisplay inner;
  pc::ScriptDisplay display(inner, script("q"));
  Log sink;
  display.waitEvents(sink, std::nullopt);
  EXPECT_EQ(sink.events, "q");
}

// With a script the inner display's events are still seen: closing the
// window ends a scripted run at the next look, not when the script ends.
TEST(ScriptDisplay, AClosedWindowEndsAScriptedRun) {
  BusyDisplay inner;
  pc::ScriptDisplay display(inner, script(std::string(1000, 'k')));
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.waitKey();
  EXPECT_EQ(con.pollKey(), "k");
  inner.closed = true;
  try {
    con.discardKeys();
    ADD_FAILURE() << "the close was not seen";
  } catch (const pc::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
}

// A script that has no key yet (a pipe's writer is late, a paced key) is
// waited for as the keyboard is: the inner display's close and break are
// still seen while it waits, and a broken script ends the run at any read.
class LateKeys final : public pc::KeySource {
 public:
  std::optional<pc::ScriptKey> next() override { return std::nullopt; }
  bool waiting() const override { return !broke; }
  void wait(std::chrono::nanoseconds) override { ++waits; }
  bool broken() const override { return broke; }
  int waits = 0;
  bool broke = false;
};

TEST(ScriptDisplay, AScriptWithNoKeyYetStillAnswersACloseAndAFault) {
  BusyDisplay inner;
  auto late = std::make_unique<LateKeys>();
  LateKeys& keys = *late;
  pc::ScriptDisplay display(inner, std::move(late));
  Log sink;
  EXPECT_FALSE(display.readKey(sink));
  inner.closed = true;
  display.waitEvents(sink, std::nullopt);
  EXPECT_EQ(sink.events, "C");  // the window's close; the script is not used up
  EXPECT_EQ(keys.waits, 0);
  inner.closed = false;
  display.waitEvents(sink, std::chrono::milliseconds(50));
  EXPECT_GT(keys.waits, 0);  // it slept in the script's wait, not in a spin
  EXPECT_EQ(sink.events, "C");
  keys.broke = true;
  EXPECT_FALSE(display.readKey(sink));
  EXPECT_EQ(sink.events, "CC");
}

}  // namespace
