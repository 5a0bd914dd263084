#include "console/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/font.h"
#include "console/headless/headless_display.h"
#include "console/pen.h"
#include "console/script_display.h"
#include "tests/fake_clock.h"

namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  pc::HeadlessDisplay display;
  pc::ScriptDisplay script{display};
  pc::SystemClock clock;
  pc::Console con{script, clock};

  std::string rowText(int row) const {
    std::string s;
    for (int col = 1; col <= con.screen().cols; ++col)
      s += static_cast<char>(con.screen().at(row, col).glyph);
    return pc::rtrim(s);
  }
  void expectCursor(int row, int col) const {
    EXPECT_EQ(con.screen().cursorRow, row);
    EXPECT_EQ(con.screen().cursorCol, col);
  }
  int statusOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const pc::ProgramEnd& end) {
      return end.status;
    }
    return -1;
  }
  void keys(std::string_view text) {
    std::optional<pc::KeyScriptError> error;
    script.useKeys(pc::parseKeyScript(text, error));
    ASSERT_FALSE(error);
  }
};

TEST_F(ConsoleTest, StartsInTextModeWithAnEmptyScreen) {
  EXPECT_EQ(con.screen().mode, 0);
  EXPECT_EQ(con.screen().rows, 25);
  EXPECT_EQ(con.screen().at(1, 1), (pc::Cell{32, 7}));
  expectCursor(1, 1);
}

TEST_F(ConsoleTest, LineEndOnTheBottomRightCellScrollsExactlyOnce) {
  con.setTextSize(80, 43);
  con.setTextWindow(1, 43);
  con.locate(1, 1);
  con.printText("top");
  con.locate(2, 1);
  con.printText("second");
  con.locate(43, 80);
  con.printLine("x");
  EXPECT_EQ(rowText(1), "second");
  EXPECT_EQ(con.screen().at(42, 80).glyph, 'x');
  EXPECT_EQ(rowText(43), "");
  expectCursor(43, 1);
}

TEST_F(ConsoleTest, ItemThatDoesNotFitStartsOnTheNextRow) {
  con.locate(10, 80);
  con.printText("ab");
  EXPECT_EQ(con.screen().at(10, 80).glyph, 32);
  EXPECT_EQ(rowText(11), "ab");
  expectCursor(11, 3);
}

TEST_F(ConsoleTest, WrapPendingMovesTheNextGlyphOnly) {
  con.locate(5, 80);
  con.printText("x");
  expectCursor(5, 80);  // shown in the last column while the wrap is pending
  con.printText("y");
  EXPECT_EQ(con.screen().at(5, 80).glyph, 'x');
  EXPECT_EQ(con.screen().at(6, 1).glyph, 'y');
  // A line end from the pending state advances one row, not two.
  con.locate(7, 80);
  con.printLine("z");
  expectCursor(8, 1);
  // An item longer than a row wraps glyph by glyph from column 1.
  con.locate(12, 1);
  con.printText(std::string(85, 'w'));
  EXPECT_EQ(rowText(13), "wwwww");
}

TEST_F(ConsoleTest, EmptyLineOnTheBottomRowScrollsTheWindowOnly) {
  con.locate(1, 1);
  con.printText("outside");
  con.setTextWindow(3, 6);
  con.locate(4, 1);
  con.printText("inside");
  con.locate(6, 1);
  con.printLine("");
  EXPECT_EQ(rowText(1), "outside");
  EXPECT_EQ(rowText(3), "inside");
  expectCursor(6, 1);
  con.clearWindow();
  EXPECT_EQ(rowText(1), "outside");
  EXPECT_EQ(rowText(3), "");
  expectCursor(3, 1);
}

TEST_F(ConsoleTest, ScrolledRowIsFilledInTheCurrentColour) {
  con.setColor(14, 1);
  con.locate(25, 1);
  con.printLine("");
  EXPECT_EQ(con.screen().at(25, 40), (pc::Cell{32, 0x1e}));
}

TEST_F(ConsoleTest, ControlCodesAndGlyphs) {
  std::string drawn;
  for (int c : {1, 2, 3, 4, 5, 6, 8, 14, 20, 27, 127, 255}) drawn += static_cast<char>(c);
  con.printText(drawn);
  for (size_t i = 0; i < drawn.size(); ++i)
    EXPECT_EQ(con.screen().at(1, static_cast<int>(i) + 1).glyph, static_cast<uint8_t>(drawn[i]));
  con.locate(3, 1);
  con.printText("a\ab");  // the bell draws nothing
  EXPECT_EQ(rowText(3), "ab");
}

TEST_F(ConsoleTest, ControlCodeActsWhereverItStandsInALongText) {
  // Long texts are screened for control codes several glyphs at a time; a
  // line feed in any place, first or last of such a group or in the tail,
  // still ends the line, and drawable low glyphs beside it are still drawn.
  // In a text with no other low glyph, the line feed alone must be found.
  const struct {
    std::string glyphs;
    std::vector<size_t> feedAt;
  } cases[] = {
      {"\x01\x02"
       "abcdefghijklmnopq\x1Brs",
       {0, 7, 8, 15, 16, 21}},
      {std::string(20, 'x') + std::string(20, '\xDB'), {0, 7, 15, 16, 31, 32, 39}},
  };
  for (const auto& c : cases)
    for (size_t at : c.feedAt) {
      con.locate(1, 1);
      con.clearWindow();
      std::string text = c.glyphs;
      text[at] = '\n';
      con.printText(text);
      std::string first = text.substr(0, at), second = text.substr(at + 1);
      EXPECT_EQ(rowText(1), first) << "line feed at " << at << " of " << text.size();
      EXPECT_EQ(rowText(2), second) << "line feed at " << at << " of " << text.size();
    }
}

TEST_F(ConsoleTest, NumbersPrintWithTheirBlanks) {
  con.printText(7.0);
  con.printText(-3.0);
  EXPECT_EQ(rowText(1), " 7 -3");
  expectCursor(1, 7);
}

TEST_F(ConsoleTest, PaletteChangesCellsAlreadyDrawn) {
  con.setColor(1, 0);
  con.printText("A");
  const pc::Rgb6 before = con.screen().textColour(con.screen().at(1, 1).attr & 15);
  con.setPalette(1, 63);
  const pc::Rgb6 after = con.screen().textColour(con.screen().at(1, 1).attr & 15);
  EXPECT_EQ(before, (pc::Rgb6{0, 0, 42}));
  EXPECT_EQ(after, (pc::Rgb6{63, 63, 63}));
}

TEST_F(ConsoleTest, ModeThirteenPaintsWholeGlyphCells) {
  con.setMode(13);
  EXPECT_EQ(con.screen().cols, 40);
  con.setColor(42);
  con.locate(2, 3);
  con.printText(pc::chr(1));
  EXPECT_EQ(con.screen().at(2, 3), (pc::Cell{1, 42}));
  const auto& glyph = pc::kFont8x8[1];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const uint8_t pixel = con.screen().frame[static_cast<size_t>((8 + y) * 320 + 16 + x)];
      ASSERT_EQ(pixel, (glyph[static_cast<size_t>(y)] & (0x80 >> x)) ? 42 : 0) << x << "," << y;
    }
  // Scrolling moves the pixels with the cells.
  auto cellPixels = [&](int row, int col) {
    std::vector<uint8_t> block;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        block.push_back(
            con.screen().frame[static_cast<size_t>(((row - 1) * 8 + y) * 320 + (col - 1) * 8 + x)]);
    return block;
  };
  const auto before = cellPixels(2, 3);
  con.locate(25, 1);
  con.printLine("");
  EXPECT_EQ(con.screen().at(1, 3).glyph, 1);
  EXPECT_EQ(cellPixels(1, 3), before);
  EXPECT_EQ(cellPixels(2, 3), std::vector<uint8_t>(64, 0));
}

TEST_F(ConsoleTest, RefusedArgumentsStopWithIllegalFunctionCall) {
  const std::vector<std::function<void(pc::Console&)>> refused = {
      [](pc::Console& c) { c.locate(26, 1); },
      [](pc::Console& c) { c.locate(1, 81); },
      [](pc::Console& c) { c.locate(0, 1); },
      [](pc::Console& c) { c.setTextSize(80, 30); },
      [](pc::Console& c) { c.setTextSize(40, 25); },
      [](pc::Console& c) { c.setTextWindow(5, 4); },
      [](pc::Console& c) { c.setTextWindow(1, 26); },
      [](pc::Console& c) { c.setColor(16); },
      [](pc::Console& c) { c.setColor(7, 8); },
      [](pc::Console& c) { c.setPalette(16, 1); },
      [](pc::Console& c) { c.setPalette(1, 64); },
      [](pc::Console& c) { c.setMode(1); },
      [](pc::Console& c) { c.setTextWindow(3, 5), c.locate(6, 1); },
  };
  for (size_t i = 0; i < refused.size(); ++i) {
    pc::HeadlessDisplay d;
    pc::Console c(d, clock);
    try {
      refused[i](c);
      ADD_FAILURE() << "case " << i << " was accepted";
    } catch (const pc::ProgramEnd& end) {
      EXPECT_EQ(end.status, 5) << i;
      EXPECT_EQ(end.report, "Illegal function call") << i;
    }
  }
  EXPECT_EQ(statusOf([&] { con.locate(30, 1); }), 5);
  EXPECT_EQ(rowText(1), "Illegal function call");
}

// A loop that holds the pen gives it back before the console acts on the
// cursor or the colours itself (the break's message, an error's, a scroll's
// blank row), and holds the console's pen again afterwards, also when the
// run ended there.
TEST_F(ConsoleTest, AHeldPenReachesTheConsoleWhereverItActs) {
  keys("{Break}");
  pc::PenConsole pens(con);
  pc::Pen pen = pens.pen();
  pens.locate(pen, 3, 5);
  pens.printText(pen, "ab");
  EXPECT_EQ(statusOf([&] {
              for (int i = 0; i < 100000; ++i) pens.checkBreak(pen);
            }),
            0);
  EXPECT_EQ(rowText(3), "    ab*Break*");
  expectCursor(pen.row, pen.col);
  EXPECT_EQ(pen.col, 14);

  pc::HeadlessDisplay d;
  pc::Console c(d, clock);
  pc::PenConsole heldPens(c);
  pc::Pen held = heldPens.pen();
  heldPens.locate(held, 7, 4);
  heldPens.printText(held, "xy");
  EXPECT_EQ(statusOf([&] { heldPens.setColor(held, 16, 0); }), 5);
  EXPECT_EQ(c.screen().at(8, 1).glyph, 'I');  // the error's line end came first
  EXPECT_EQ(c.screen().cursorRow, held.row);
  EXPECT_EQ(c.screen().cursorCol, held.col);

  heldPens.setColor(held, 14, 1);
  heldPens.locate(held, 25, 1);
  heldPens.printLine(held, "x");
  EXPECT_EQ(c.screen().at(24, 1).glyph, 'x');
  EXPECT_EQ(c.screen().at(25, 40), (pc::Cell{32, 0x1e}));
}

// A loop that runs as long as the run (a RunPen) is served only where it
// asks: its break checks and pass ends never reach the display, so a break
// in the key script waits for serveIfDue. The pen and the generator's state
// it held reach the console before the run ends.
TEST_F(ConsoleTest, ARunPenLoopIsServedOnlyWhereItAsks) {
  keys("{Break}");
  pc::PenConsole pens(con);
  pc::RunPen pen = pens.runPen();
  long long left = pens.passCountdown();
  pens.locate(pen, 3, 5);
  int passes = 0;
  EXPECT_EQ(statusOf([&] {
              for (;;) {
                for (int i = 0; i < 1000; ++i, ++passes) {
                  pens.checkBreak(pen);
                  pen.randomState = pc::Random::step(pen.randomState);
                  pens.endOfPass(pen, left);
                }
                pens.serveIfDue(pen);
                pens.checkBreak(pen);
              }
            }),
            0);
  EXPECT_EQ(passes, 1000);
  EXPECT_EQ(rowText(3), "    *Break*");
  EXPECT_EQ(con.random().state(), pen.randomState);
}

TEST_F(ConsoleTest, PollKeyNeverWaitsAndGivesExtendedKeys) {
  EXPECT_EQ(con.pollKey(), "");
  keys("{Up}a");
  EXPECT_EQ(con.pollKey(), std::string("\0H", 2));
  EXPECT_EQ(con.pollKey(), "a");
  EXPECT_EQ(con.pollKey(), "");
}

TEST_F(ConsoleTest, WaitKeyLeavesTheKeyWaiting) {
  keys("q");
  con.waitKey();
  EXPECT_EQ(con.pollKey(), "q");
  // A used-up script ends the run as a closed window does.
  EXPECT_EQ(statusOf([&] { con.waitKey(); }), 0);
}

TEST_F(ConsoleTest, DiscardDropsWaitingKeysButNotTheRestOfTheScript) {
  keys("ab");
  con.waitKey();  // 'a' is now waiting
  con.discardKeys();
  EXPECT_EQ(con.pollKey(), "b");
}

TEST_F(ConsoleTest, BreakShowsItselfAndEndsWithStatusZero) {
  keys("{Break}");
  con.locate(3, 1);
  int status = statusOf([&] {
    for (int i = 0; i < 100000; ++i) con.checkBreak();
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rowText(3), "*Break*");
}

TEST_F(ConsoleTest, BreakReachesAProgramThatCountsItsPasses) {
  keys("{Break}");
  con.locate(3, 1);
  int status = statusOf([&] {
    for (int i = 0; i < 100000; ++i) {
      con.checkBreak();
      con.endOfPass();
    }
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(rowText(3), "*Break*");
}

TEST_F(ConsoleTest, PassLimitEndsTheRun) {
  // Passes are counted in batches; the limit falls inside, on and past one,
  // whether the console keeps the count or the loop does.
  for (bool loopCounts : {false, true})
    for (long long limit : {1, 3, 255, 256, 257, 1000}) {
      pc::HeadlessDisplay display;
      pc::Console console(display, clock);
      console.setPassLimit(limit);
      long long passes = 0;
      EXPECT_EQ(statusOf([&] {
                  pc::PenConsole pens(console);
                  long long left = pens.passCountdown();
                  pc::Pen pen = pens.pen();
                  for (;;) {
                    ++passes;
                    if (loopCounts) {
                      pens.checkBreak(pen);
                      pens.endOfPass(pen, left);
                    } else {
                      console.checkBreak();
                      console.endOfPass();
                    }
                  }
                }),
                0);
      EXPECT_EQ(passes, limit) << (loopCounts ? "counted by the loop" : "counted by the console");
    }
}

}  // namespace

namespace {

using testing_support::FakeClock;

TEST(Retrace, ReturnsAtOnceOnlyOncePerRetrace) {
  using std::chrono::microseconds;
  pc::HeadlessDisplay display;
  FakeClock clock;
  pc::Console con(display, clock);
  const auto period = std::chrono::nanoseconds(14268185);  // 70.086 Hz
  clock.now_ = period * 10 + microseconds(100);            // inside a retrace
  con.waitForRetrace();
  EXPECT_EQ(clock.slept_.count(), 0);
  con.waitForRetrace();  // the same retrace again: wait for the next one
  EXPECT_EQ(clock.now_, period * 11);
  clock.now_ += period / 2;  // between retraces
  con.waitForRetrace();
  EXPECT_EQ(clock.now_, period * 12);
  EXPECT_EQ(display.presents(), 3);
}

}  // namespace

namespace {

// A paced loop sleeps its passes' time away in short sleeps, never more
// than it is behind, and a machine that falls far behind starts again
// from where it is instead of racing.
TEST(Pace, PassesTakeTheirTimeAsleep) {
  struct Sleeps final : pc::Clock {
    Duration now() const override { return now_; }
    double secondsSinceMidnight() const override { return 0; }
    void sleepFor(Duration d) override {
      now_ += d;
      slept += d;
      longest = std::max(longest, d);
      ++count;
    }
    Duration now_{};
    Duration slept{}, longest{};
    long count = 0;
  };
  const auto run = [](Sleeps& clock, std::optional<double> speed, long long passes) {
    pc::HeadlessDisplay display;
    pc::Console con(display, clock);
    con.setPassLimit(passes);
    con.setSpeed(speed);
    try {
      for (;;) {
        con.checkBreak();
        con.endOfPass();
      }
    } catch (const pc::ProgramEnd&) {
    }
  };
  using std::chrono::duration;
  Sleeps paced;
  run(paced, 1000.0, 5000);
  // The last pass is due at 4.999 s; the run ends at its limit then.
  EXPECT_NEAR(duration<double>(paced.slept).count(), 4.99, 0.02);
  EXPECT_LE(paced.longest, std::chrono::milliseconds(20));
  Sleeps slow;
  run(slow, 2.0, 5);
  EXPECT_NEAR(duration<double>(slow.slept).count(), 2.0, 0.01);
  EXPECT_LE(slow.longest, std::chrono::milliseconds(20));
  Sleeps unpaced;
  run(unpaced, std::nullopt, 100000);
  EXPECT_EQ(unpaced.count, 0);
}

}  // namespace
