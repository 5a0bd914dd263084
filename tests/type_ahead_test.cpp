#include "console/type_ahead.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"

namespace {

using std::chrono::nanoseconds;

// A keyboard the test types on. What is typed while the program waits
// arrives, in one burst, when the display next waits for input; what is
// typed while the program computes, or while the display presents, is there
// at its next look of any kind. A wait with nothing typed ends the run.
class Keyboard final : public pc::BackEnd {
 public:
  void present(const pc::ScreenModel&) override {
    whileComputing += duringPresent;
    duringPresent.clear();
  }
  void waitEvents(pc::InputSink& sink, std::optional<nanoseconds> timeout) override {
    std::string keys = whileComputing;
    whileComputing.clear();
    if (!timeout || timeout->count() > 0) {
      keys += whileWaiting;
      whileWaiting.clear();
      if (keys.empty()) sink.closeRequested();
    }
    for (char c : keys) sink.keyPressed(pc::Key::ordinary(static_cast<uint8_t>(c)));
  }
  std::string whileWaiting, whileComputing, duringPresent;
};

struct TypeAheadTest : testing::Test {
  Keyboard keyboard;
  pc::TypeAhead typeAhead{keyboard};
  pc::SystemClock clock;
  pc::Console con{typeAhead, clock};

  // Reads a key as the game does: drops pending keys, waits, takes the key.
  std::string readKey() {
    con.discardKeys();
    con.waitKey();
    return con.pollKey();
  }
  // Reads keys until Enter; stops at the end of the run.
  std::string readName() {
    std::string name;
    try {
      for (std::string k = readKey(); k != "\r"; k = readKey()) name += k;
    } catch (const pc::ProgramEnd&) {
      name += "<end>";
    }
    return name;
  }
};

TEST_F(TypeAheadTest, ABurstTypedWhileTheProgramWaitsIsTakenWhole) {
  keyboard.whileWaiting = "Bob\r";
  EXPECT_EQ(readName(), "Bob");
}

TEST_F(TypeAheadTest, KeysTypedWhileTheDisplayPresentsAreKept) {
  keyboard.whileWaiting = "a";
  EXPECT_EQ(readKey(), "a");
  keyboard.duringPresent = "b";
  con.presentNow();
  EXPECT_EQ(readKey(), "b");
}

// A key repeat that came while the program computed is dropped by the next
// discard, so a held arrow key stops the hero when it is let go.
TEST_F(TypeAheadTest, KeysThatCameWhileTheProgramComputedAreDiscarded) {
  keyboard.whileWaiting = "r";
  EXPECT_EQ(readKey(), "r");
  keyboard.whileComputing = "rr";
  EXPECT_EQ(readName(), "<end>");
}

// Once keys are held, later ones queue behind them instead of overtaking.
TEST_F(TypeAheadTest, KeysKeepTheOrderOfTyping) {
  keyboard.whileWaiting = "ab";
  con.waitKey();
  keyboard.whileComputing = "c";
  keyboard.whileWaiting = "\r";
  // The discard drops the 'a' that was read and keeps "b", then "c".
  EXPECT_EQ(readName(), "bc");
}

}  // namespace
