// The effect programs' bodies run on a headless console of the test's own,
// stopped after an exact number of passes of their main loop.
#include "effects/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "tests/headless_run.h"

namespace {

using Body = void (*)(pc::Console&);

struct Outcome {
  pc::ScreenModel screen;
  uint32_t randomState = 0;
};

// The program after exactly `passes` passes of its main loop.
Outcome runFor(Body body, long long passes) {
  Outcome outcome;
  testing_support::runHeadless(body, passes, [&](pc::Console& con, const pc::ProgramEnd& end) {
    EXPECT_EQ(end.status, 0) << end.report;
    outcome = {con.screen(), con.random().state()};
  });
  return outcome;
}

// Every step machine runs steps 0..last once and then restart..last for ever,
// so the pass that performs step s in drawing cycle c (0 = the cycle that
// starts with the set-up) is pass number c * (last - restart + 1) + s + 1.
struct Machine {
  Body body;
  int last;
  int restart;
  long long passesThrough(int step, int cycle) const {
    return static_cast<long long>(cycle) * (last - restart + 1) + step + 1;
  }
  Outcome after(int step, int cycle) const { return runFor(body, passesThrough(step, cycle)); }
};

const Machine kSodweave{effects::sodweave, 50, 11};
const Machine kTidecell{effects::tidecell, 44, 16};
const Machine kCinderpit{effects::cinderpit, 48, 17};
const Machine kDropvista{effects::dropvista, 40, 8};
const Machine kEmberchute{effects::emberchute, 28, 3};

bool sameScreen(const pc::ScreenModel& a, const pc::ScreenModel& b) {
  return a.cells == b.cells && a.cursorRow == b.cursorRow && a.cursorCol == b.cursorCol;
}

int changedCells(const pc::ScreenModel& a, const pc::ScreenModel& b) {
  int n = 0;
  for (size_t i = 0; i < a.cells.size(); ++i) n += a.cells[i] != b.cells[i];
  return n;
}

// True when no cell but the given (row, column) ones differs.
bool changedOnlyAt(const pc::ScreenModel& a, const pc::ScreenModel& b,
                   const std::set<std::pair<int, int>>& mayChange) {
  for (int row = 1; row <= a.rows; ++row)
    for (int col = 1; col <= a.cols; ++col)
      if (a.at(row, col) != b.at(row, col) && !mayChange.contains({row, col})) return false;
  return true;
}

std::string rowGlyphs(const pc::ScreenModel& s, int row) {
  std::string text;
  for (int col = 1; col <= s.cols; ++col) text += static_cast<char>(s.at(row, col).glyph);
  return text;
}

std::string repeated(std::string_view unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

// --- what is never written ------------------------------------------------------

struct Untouched {
  const char* program;
  Body body;
  long long passes;
  int firstRow, lastRow, firstCol, lastCol;
  pc::Cell cell;
  bool glyphOnly;  // a scroll may bring in blanks of another colour
};

TEST(Effects, CellsOutsideTheBandsAreNeverWritten) {
  const pc::Cell blank{32, 0x07};
  const Untouched cases[] = {
      {"sodweave", effects::sodweave, 200000, 1, 1, 1, 80, blank, false},
      {"sodweave", effects::sodweave, 200000, 43, 43, 1, 80, blank, false},
      {"tidecell", effects::tidecell, 200000, 13, 13, 1, 80, {32, 0x00}, false},
      {"tidecell", effects::tidecell, 200000, 43, 43, 1, 80, {32, 0x60}, false},
      {"cinderpit", effects::cinderpit, 200000, 16, 16, 1, 80, {32, 0x00}, false},
      {"cinderpit", effects::cinderpit, 200000, 23, 25, 1, 80, {32, 0x10}, false},
      // Before the first line-feed phase nothing reaches row 50 or column 80.
      {"dropvista", effects::dropvista, kDropvista.passesThrough(34, 55), 50, 50, 1, 80, blank,
       false},
      {"dropvista", effects::dropvista, kDropvista.passesThrough(34, 55), 1, 50, 80, 80, blank,
       false},
      {"dropvista", effects::dropvista, 200000, 1, 50, 80, 80, blank, true},
      {"emberchute", effects::emberchute, kEmberchute.passesThrough(28, 51), 50, 50, 1, 80, blank,
       false},
      {"emberchute", effects::emberchute, kEmberchute.passesThrough(28, 51), 1, 50, 80, 80, blank,
       false},
      {"emberchute", effects::emberchute, 200000, 1, 50, 80, 80, blank, true},
      {"snowcells", effects::snowcells, 50000, 49, 50, 1, 80, blank, false},
      {"snowcells", effects::snowcells, 50000, 1, 50, 79, 80, blank, false},
  };
  for (const Untouched& c : cases) {
    const pc::ScreenModel s = runFor(c.body, c.passes).screen;
    for (int row = c.firstRow; row <= c.lastRow; ++row)
      for (int col = c.firstCol; col <= c.lastCol; ++col) {
        const pc::Cell got = s.at(row, col);
        const bool same = c.glyphOnly ? got.glyph == c.cell.glyph : got == c.cell;
        ASSERT_TRUE(same) << c.program << " row " << row << " col " << col << ": glyph "
                          << int(got.glyph) << " attr " << int(got.attr);
      }
  }
}

// --- each band in its own colours ---------------------------------------------------

TEST(Effects, BandsGetTheirOwnColours) {
  struct Case {
    const char* program;
    Body body;
    long long passes;
    int firstRow, lastRow;
    std::set<int> attributes;  // of every cell that received a glyph
  };
  const Case cases[] = {
      // The sky's background is picked anew each cycle from 5, 6 and 7.
      {"sodweave", effects::sodweave, 200000, 2, 13, {0x51, 0x61, 0x71}},
      {"sodweave", effects::sodweave, 200000, 14, 17, {0x21}},
      {"sodweave", effects::sodweave, 200000, 22, 25, {0x32}},
      {"sodweave", effects::sodweave, 200000, 34, 35, {0x34}},
      {"sodweave", effects::sodweave, 200000, 36, 42, {0x04}},
      // Waves: blue on black, darkest blue on blue, bright blue on darkest blue.
      {"tidecell", effects::tidecell, 200000, 30, 38, {0x01, 0x12, 0x23}},
      {"tidecell", effects::tidecell, 200000, 39, 42, {0x56}},
      {"tidecell", effects::tidecell, 200000, 27, 29, {0x45}},
      {"tidecell", effects::tidecell, 200000, 25, 26, {0x14}},
      {"tidecell", effects::tidecell, 200000, 14, 24, {0x02}},
      {"tidecell", effects::tidecell, 200000, 1, 12, {0x00, 0x01, 0x02}},
      {"cinderpit", effects::cinderpit, 20000, 1, 15, {0x60}},
      {"cinderpit", effects::cinderpit, 20000, 17, 17, {0x06}},
      {"cinderpit", effects::cinderpit, 20000, 22, 22, {0x21}},
      {"cinderpit", effects::cinderpit, 20000, 21, 21, {0x21}},
      {"cinderpit", effects::cinderpit, 20000, 20, 20, {0x32}},
      {"cinderpit", effects::cinderpit, 20000, 19, 19, {0x43}},
      {"cinderpit", effects::cinderpit, 20000, 18, 18, {0x45}},
      // Before the first line-feed phase moves anything.
      {"dropvista", effects::dropvista, kDropvista.passesThrough(34, 55), 44, 49, {0x0F}},
      {"dropvista", effects::dropvista, kDropvista.passesThrough(34, 55), 1, 4, {0x00, 0x10}},
      {"emberchute", effects::emberchute, kEmberchute.passesThrough(28, 51), 44, 49, {0x0F}},
      {"emberchute", effects::emberchute, kEmberchute.passesThrough(28, 51), 1, 4, {0x00}},
  };
  for (const Case& c : cases) {
    const pc::ScreenModel s = runFor(c.body, c.passes).screen;
    std::set<int> seen;
    for (int row = c.firstRow; row <= c.lastRow; ++row)
      for (int col = 1; col <= s.cols; ++col)
        if (s.at(row, col).glyph != 32) seen.insert(s.at(row, col).attr);
    EXPECT_EQ(seen, c.attributes) << c.program << " rows " << c.firstRow << "-" << c.lastRow;
  }
}

// --- nothing scrolls unless a line-feed phase says so ------------------------------------

TEST(Effects, NoPassChangesMoreThanItsOwnPrint) {
  struct Case {
    const char* program;
    Body body;
    long long firstPass, lastPass;  // after the set-up, before any line-feed phase
    int mostCells;                  // the longest thing one pass prints
  };
  const Case cases[] = {
      {"sodweave", effects::sodweave, 12, 2000, 2},
      {"tidecell", effects::tidecell, 17, 2000, 7},
      {"cinderpit", effects::cinderpit, 18, 2000, 80},
      {"dropvista", effects::dropvista, 9, kDropvista.passesThrough(34, 55), 3},
      {"emberchute", effects::emberchute, 4, kEmberchute.passesThrough(28, 51), 3},
      {"snowcells", effects::snowcells, 2, 2000, 1},
  };
  for (const Case& c : cases) {
    pc::ScreenModel before = runFor(c.body, c.firstPass - 1).screen;
    for (long long pass = c.firstPass; pass <= c.lastPass; ++pass) {
      pc::ScreenModel now = runFor(c.body, pass).screen;
      // A scroll would move every row of the picture.
      ASSERT_LE(changedCells(before, now), c.mostCells) << c.program << " pass " << pass;
      before = std::move(now);
    }
  }
}

// In the line-feed phase a pass that otherwise leaves the screen alone (a
// colour change, an empty step) still ends a line; the phase must come in
// exactly these cycles (counted from 1, the cycle with the set-up).
TEST(Effects, LineFeedPhaseComesInItsOwnCycles) {
  struct Case {
    const char* program;
    Machine machine;
    int quietStep;  // a step that changes neither cells nor cursor by itself
    int lastCycle;
    std::set<int> phaseCycles;
  };
  const Case cases[] = {
      {"dropvista", kDropvista, 36, 120, {56, 114}},  // steps 35-40 of the cycle reaching 56
      {"dropvista", kDropvista, 9, 120, {57, 115}},   // and steps 8-30 of the next
      {"dropvista", kDropvista, 32, 120, {}},         // steps 31-34 never
      {"dropvista", kDropvista, 34, 120, {}},
      {"emberchute", kEmberchute, 5, 115, {53, 111}},
      {"emberchute", kEmberchute, 23, 115, {53, 111}},
      {"emberchute", kEmberchute, 27, 115, {53, 111}},
  };
  for (const Case& c : cases) {
    std::set<int> moved;
    for (int cycle = 1; cycle <= c.lastCycle; ++cycle) {
      const Outcome before = c.machine.after(c.quietStep - 1, cycle - 1);
      const Outcome after = c.machine.after(c.quietStep, cycle - 1);
      if (!sameScreen(before.screen, after.screen)) moved.insert(cycle);
    }
    EXPECT_EQ(moved, c.phaseCycles) << c.program << " step " << c.quietStep;
  }
}

// A cursor move to row 48 in the phase: the phase's line ends of that pass
// and the next bring the cursor to row 50, the three blocks go there, and the
// print's own line end and the phase's each scroll the picture up one row.
TEST(Effects, LineFeedPhaseScrollsThePicture) {
  struct Case {
    const char* program;
    Machine machine;
    int moveStep;         // the cursor move; the next step sets colours, the one after prints
    int firstPhaseCycle;  // counted from 0
  };
  for (const Case& c :
       {Case{"dropvista", kDropvista, 8, 56}, Case{"emberchute", kEmberchute, 4, 52}}) {
    bool found = false;
    for (int cycle = c.firstPhaseCycle; cycle < c.firstPhaseCycle + 58 * 80 && !found;
         cycle += 58) {
      const pc::ScreenModel moved = c.machine.after(c.moveStep, cycle).screen;
      if (moved.cursorRow != 49) continue;  // row 48, and one phase line end
      found = true;
      const pc::ScreenModel before = c.machine.after(c.moveStep + 1, cycle).screen;
      EXPECT_EQ(before.cursorRow, 50) << c.program;
      const pc::ScreenModel after = c.machine.after(c.moveStep + 2, cycle).screen;
      for (int row = 1; row <= 47; ++row)
        for (int col = 1; col <= 80; ++col)
          ASSERT_EQ(after.at(row, col), before.at(row + 2, col)) << c.program << " row " << row;
      for (int col = 1; col <= 3; ++col) EXPECT_EQ(after.at(48, col), (pc::Cell{219, 0x0F}));
      for (int col = 4; col <= 80; ++col) EXPECT_EQ(after.at(48, col), before.at(50, col));
      // The rows scrolled in are blanks in the current colours.
      for (int row = 49; row <= 50; ++row)
        for (int col = 1; col <= 80; ++col) EXPECT_EQ(after.at(row, col), (pc::Cell{32, 0x0F}));
      EXPECT_EQ(after.cursorRow, 50);
      EXPECT_EQ(after.cursorCol, 1);
    }
    EXPECT_TRUE(found) << c.program;
  }
}

TEST(Emberchute, LineFeedPhaseStartsEachCycleOnRowTwo) {
  // Step 3 sets the window, which homes the cursor; the phase's line end
  // then takes it down one row.
  const pc::ScreenModel s = kEmberchute.after(3, 52).screen;
  EXPECT_EQ(s.cursorRow, 2);
  EXPECT_EQ(s.cursorCol, 1);
}

// --- sodweave ---------------------------------------------------------------------

TEST(Sodweave, PairPickedAtColumn80LandsInColumns1And2OfTheNextRow) {
  int found = 0;
  for (int cycle = 0; cycle < 400 && found < 2; ++cycle) {
    const pc::ScreenModel moved = kSodweave.after(20, cycle).screen;
    if (moved.cursorCol != 80) continue;
    ++found;
    const int row = moved.cursorRow;
    ASSERT_TRUE(row == 18 || row == 19);
    const pc::ScreenModel before = kSodweave.after(21, cycle).screen;
    const pc::ScreenModel printed = kSodweave.after(22, cycle).screen;
    EXPECT_EQ(printed.at(row + 1, 1), (pc::Cell{178, 0x12}));
    EXPECT_EQ(printed.at(row + 1, 2), (pc::Cell{219, 0x12}));
    EXPECT_TRUE(changedOnlyAt(before, printed, {{row + 1, 1}, {row + 1, 2}}));
    EXPECT_EQ(printed.cursorRow, row + 2);
    EXPECT_EQ(printed.cursorCol, 1);
  }
  EXPECT_EQ(found, 2) << "no pair was picked at column 80";
}

TEST(Sodweave, SkyGlyphPickedPastTheSetPrintsOnlyTheLineEnd) {
  // Glyph number 28 of the 27-glyph set: the cell keeps its glyph and colour.
  int seen = 0;
  for (int cycle = 0; cycle < 600 && seen < 2; ++cycle) {
    const Outcome before = kSodweave.after(12, cycle);
    pc::Random next;
    next.setState(before.randomState);
    if (next.pick(28) != 27) continue;
    ++seen;
    const pc::ScreenModel after = kSodweave.after(13, cycle).screen;
    EXPECT_EQ(after.cells, before.screen.cells);
    EXPECT_EQ(after.cursorRow, before.screen.cursorRow + 1);
    EXPECT_EQ(after.cursorCol, 1);
  }
  EXPECT_EQ(seen, 2);
}

TEST(Sodweave, EachCycleEndsWithAnEmptyPass) {
  for (int cycle : {0, 1, 77}) {
    EXPECT_TRUE(sameScreen(kSodweave.after(49, cycle).screen, kSodweave.after(50, cycle).screen));
    EXPECT_EQ(kSodweave.after(49, cycle).randomState, kSodweave.after(50, cycle).randomState);
  }
}

// --- tidecell ---------------------------------------------------------------------

TEST(Tidecell, WaveTestDecidesWhetherTheWaveIsPrinted) {
  const std::string wave = "\xB0\xB1\xB2\xDB\xB2\xB1\xB0";
  int failed = 0, printed = 0;
  for (int cycle = 0; cycle < 200; ++cycle) {
    const Outcome before = kTidecell.after(18, cycle);
    pc::Random next;
    next.setState(before.randomState);
    const bool wavePrinted = 1 + next.pick(50) > 7;
    const Outcome after = kTidecell.after(19, cycle);
    // The test's pick is taken either way.
    EXPECT_EQ(after.randomState, next.state());
    const int row = before.screen.cursorRow, col = before.screen.cursorCol;
    if (!wavePrinted) {
      ++failed;
      EXPECT_TRUE(sameScreen(before.screen, after.screen)) << "cycle " << cycle;
    } else {
      ++printed;
      ASSERT_LE(col, 74);
      EXPECT_EQ(rowGlyphs(after.screen, row).substr(static_cast<size_t>(col - 1), 7), wave);
      EXPECT_EQ(after.screen.cursorRow, row + 1);
      EXPECT_EQ(after.screen.cursorCol, 1);
    }
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(printed, 0);
}

// --- cinderpit --------------------------------------------------------------------

// The glyph a strip row starts with, read back from the screen: the first
// start (1-8) whose 80 glyphs of the strip string match the row.
int startGlyph(const pc::ScreenModel& s, int row, const std::string& strip) {
  const std::string glyphs = rowGlyphs(s, row);
  for (int start = 1; start <= 8; ++start)
    if (strip.compare(static_cast<size_t>(start - 1), 80, glyphs) == 0) return start;
  return 0;
}

const std::string kStripA = repeated("\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0", 11);

TEST(Cinderpit, HalvesGoToTheEvenStartGlyph) {
  // Offset 1 grows by exactly 0.25 a cycle. Read back, start 9 shows as 1.
  struct Case {
    int firstCycle;
    std::vector<int> starts;
  };
  const Case cases[] = {
      {0, {1, 2, 2, 2, 2, 2, 3, 3, 3, 4}},
      // 7.5, 7.75, 8 (not yet past 8), 8.25 (then back to 1), 1.25, 1.5, 1.75, 2.
      {29, {8, 1, 1, 1, 2, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int> starts;
    for (int cycle = c.firstCycle; cycle < c.firstCycle + static_cast<int>(c.starts.size());
         ++cycle)
      starts.push_back(startGlyph(kCinderpit.after(20, cycle).screen, 22, kStripA));
    EXPECT_EQ(starts, c.starts) << "from cycle " << c.firstCycle;
  }
}

TEST(Cinderpit, HigherStripsDriftSlower) {
  // After 60 cycles: offset 1 has wrapped to 7.75, offset 3 is 7.5 (start 8,
  // halves to even), offset 4 about 6 and offset 5 about 5.
  const std::string stripC = repeated("\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2", 12);
  const pc::ScreenModel s = kCinderpit.after(47, 59).screen;
  EXPECT_EQ(startGlyph(s, 22, kStripA), 1);
  EXPECT_EQ(startGlyph(s, 19, stripC), 8);
  EXPECT_EQ(startGlyph(s, 18, stripC), 7);
  EXPECT_EQ(startGlyph(s, 17, stripC), 6);
}

TEST(Cinderpit, StripsStayFullAndDriftAtMostOneColumnPerCycle) {
  const std::string stripB = repeated("\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2", 11);
  const std::string stripC = repeated("\xDB\xDB\xB2\xB1\xB0\xB0\xB1\xB2", 12);
  struct Strip {
    int row;
    const std::string* glyphs;
  };
  const Strip strips[] = {{22, &kStripA}, {21, &stripB}, {20, &stripC},
                          {19, &stripC},  {18, &stripC}, {17, &stripC}};
  std::vector<int> previous(6, 1);
  // 120 cycles take every strip's offset past 8 and back at least once.
  for (int cycle = 0; cycle < 120; ++cycle) {
    const pc::ScreenModel s = kCinderpit.after(47, cycle).screen;
    for (size_t i = 0; i < 6; ++i) {
      const int start = startGlyph(s, strips[i].row, *strips[i].glyphs);
      ASSERT_NE(start, 0) << "row " << strips[i].row << " cycle " << cycle;
      const int drift = (start - previous[i] + 8) % 8;
      EXPECT_TRUE(drift == 0 || drift == 1) << "row " << strips[i].row << " cycle " << cycle;
      previous[i] = start;
    }
  }
}

// A strip fills its row to column 80; the line end from the wrap-pending
// cursor then advances one row only.
TEST(Cinderpit, FullStripEndsItsLineWithASingleAdvance) {
  const std::pair<int, int> printStepAndRow[] = {{20, 22}, {23, 21}, {27, 20},
                                                 {31, 19}, {35, 18}, {39, 17}};
  for (int cycle : {0, 45})
    for (auto [step, row] : printStepAndRow) {
      const pc::ScreenModel s = kCinderpit.after(step, cycle).screen;
      EXPECT_EQ(s.cursorRow, row + 1) << "step " << step << " cycle " << cycle;
      EXPECT_EQ(s.cursorCol, 1) << "step " << step << " cycle " << cycle;
    }
}

// --- dropvista and emberchute -------------------------------------------------------

TEST(Effects, SecondGlyphOfTheDoubleStepLandsInColumnOneBelow) {
  struct Case {
    const char* program;
    Machine machine;
    int doubleStep;
  };
  for (const Case& c : {Case{"dropvista", kDropvista, 18}, Case{"emberchute", kEmberchute, 14}}) {
    for (int cycle = 0; cycle < 30; ++cycle) {
      const pc::ScreenModel before = c.machine.after(c.doubleStep - 1, cycle).screen;
      const pc::ScreenModel after = c.machine.after(c.doubleStep, cycle).screen;
      EXPECT_EQ(after.cursorRow, before.cursorRow + 2) << c.program << " cycle " << cycle;
      EXPECT_EQ(after.cursorCol, 1);
      // Nothing but the chosen cell and column 1 of the row below.
      EXPECT_TRUE(changedOnlyAt(before, after,
                                {{before.cursorRow, before.cursorCol}, {before.cursorRow + 1, 1}}))
          << c.program << " cycle " << cycle;
    }
  }
}

// --- snowcells --------------------------------------------------------------------

TEST(Snowcells, StepWithoutAMatchMovesTheCursorAndTakesSixValues) {
  int seen = 0;
  for (long long pass = 2; pass < 400 && seen < 3; ++pass) {
    const Outcome before = runFor(effects::snowcells, pass - 1);
    pc::Random next;
    next.setState(before.randomState);
    const int col = 1 + next.pick(78);
    const int row = 1 + next.pick(48);
    bool matched = false;
    for (int test = 1; test <= 4 && !matched; ++test) matched = 1 + next.pick(4) == test;
    if (matched) continue;
    ++seen;
    const Outcome after = runFor(effects::snowcells, pass);
    EXPECT_EQ(after.randomState, next.state());
    EXPECT_EQ(after.screen.cells, before.screen.cells);
    EXPECT_EQ(after.screen.cursorRow, row);
    EXPECT_EQ(after.screen.cursorCol, col);
  }
  EXPECT_EQ(seen, 3);
}

TEST(Snowcells, EveryGlyphIsDarkGreyOnBlack) {
  const pc::ScreenModel s = runFor(effects::snowcells, 20000).screen;
  for (const pc::Cell& c : s.cells)
    if (c.glyph != 32) {
      ASSERT_EQ(c.attr, 0x08);
    }
}

// --- the draws ----------------------------------------------------------------------

// The generator after `draws` more draws from the given state.
uint32_t advanced(uint32_t state, int draws) {
  pc::Random r;
  r.setState(state);
  for (int i = 0; i < draws; ++i) r.next();
  return r.state();
}

TEST(Effects, EachCycleTakesItsOwnNumberOfDraws) {
  struct Case {
    const char* program;
    Machine machine;
    int draws;  // per drawing cycle; the set-up takes none
  };
  const Case cases[] = {
      {"sodweave", kSodweave, 34},   {"tidecell", kTidecell, 28},     {"cinderpit", kCinderpit, 3},
      {"dropvista", kDropvista, 25}, {"emberchute", kEmberchute, 22},
  };
  for (const Case& c : cases) {
    const Machine& m = c.machine;
    EXPECT_EQ(m.after(m.restart - 1, 0).randomState, pc::Random::kInitialState) << c.program;
    for (int cycle : {0, 7}) {
      const uint32_t before = m.after(m.last, cycle).randomState;
      EXPECT_EQ(m.after(m.last, cycle + 1).randomState, advanced(before, c.draws))
          << c.program << " cycle " << cycle;
    }
  }
}

TEST(Effects, CursorMovesPickTheRowFirstThenTheColumn) {
  struct Case {
    const char* program;
    Machine machine;
    int step;  // its last operation is the move
    int firstRow, rows, columns;
  };
  const Case cases[] = {
      {"sodweave", kSodweave, 11, 2, 12, 80},      {"sodweave", kSodweave, 32, 26, 2, 79},
      {"sodweave", kSodweave, 47, 36, 7, 80},      {"tidecell", kTidecell, 16, 30, 9, 74},
      {"tidecell", kTidecell, 29, 19, 6, 80},      {"tidecell", kTidecell, 38, 1, 12, 80},
      {"cinderpit", kCinderpit, 40, 1, 15, 80},    {"dropvista", kDropvista, 8, 30, 20, 77},
      {"dropvista", kDropvista, 16, 17, 11, 79},   {"dropvista", kDropvista, 22, 6, 10, 79},
      {"dropvista", kDropvista, 31, 1, 5, 79},     {"emberchute", kEmberchute, 4, 30, 20, 77},
      {"emberchute", kEmberchute, 12, 17, 11, 79}, {"emberchute", kEmberchute, 25, 1, 17, 79},
  };
  for (const Case& c : cases)
    for (int cycle = 0; cycle < 25; ++cycle) {
      pc::Random next;
      next.setState(c.machine.after(c.step - 1, cycle).randomState);
      const int row = c.firstRow + next.pick(c.rows);
      const int column = 1 + next.pick(c.columns);
      const Outcome after = c.machine.after(c.step, cycle);
      ASSERT_EQ(after.screen.cursorRow, row) << c.program << " step " << c.step;
      ASSERT_EQ(after.screen.cursorCol, column) << c.program << " step " << c.step;
      ASSERT_EQ(after.randomState, next.state()) << c.program << " step " << c.step;
    }
}

// A picked print writes glyph number 1 + pick(n) of its string at the cursor,
// or, past the string's end, only ends the line. The double steps print a
// second picked glyph in column 1 of the row below.
TEST(Effects, PickedPrintsWriteTheirGlyphOrNothing) {
  struct Print {
    std::string_view glyphs;
    int n;
  };
  struct Case {
    const char* program;
    Machine machine;
    int step;
    int attr;  // -1 where the colour was picked
    std::vector<Print> prints;
  };
  const std::string_view setA =
      "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB"
      "\xDB\xDB\xB1\xDB\xB0";
  const std::string_view setB = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB2\xB2\xB2\xB1\xB1";
  const std::string_view setC = "\xB2\xB2\xB2\xB2\xB1\xB1\xB1\xB0\xB0\xB0";
  const std::string_view swell = "\xB0\xB1\xB2\xDB\xDB\xB2\xB1\xB0";
  const std::string_view ramp = "\xB0\xB1\xB2\xB2\xB1\xB0";
  const std::string_view speckPair = "\xB1\xB0";
  const std::string_view blockPair = "\xDB\xDB";
  const std::string_view haze = "\xB2\xB2\xB1\xB0\xB0\xB1\xB2\xB2\xB1\xB0";
  const std::string_view rising = "\xB0\xB1\xB2\xDB";
  const std::string_view falling = "\xDB\xB2\xB1";
  const std::string_view shades = "\xB0\xB1\xB2";
  const std::string_view risingBlocks = "\xB0\xB1\xB2\xDB\xDB\xDB";
  const Case cases[] = {
      {"sodweave", kSodweave, 13, -1, {{setA, 28}}},
      {"sodweave", kSodweave, 16, 0x21, {{setB, 12}}},
      {"sodweave", kSodweave, 19, 0x21, {{setC, 10}}},
      {"sodweave", kSodweave, 28, 0x32, {{setB, 12}}},
      {"sodweave", kSodweave, 31, 0x32, {{setC, 10}}},
      {"sodweave", kSodweave, 40, 0x43, {{setB, 12}}},
      {"sodweave", kSodweave, 43, 0x43, {{setC, 10}}},
      {"tidecell", kTidecell, 22, 0x56, {{swell, 10}}},
      {"tidecell", kTidecell, 25, 0x45, {{swell, 15}}},
      {"tidecell", kTidecell, 28, 0x14, {{swell, 40}}},
      {"tidecell", kTidecell, 31, 0x02, {{ramp, 4}}},
      {"tidecell", kTidecell, 34, 0x02, {{speckPair, 5}}},
      {"tidecell", kTidecell, 40, -1, {{speckPair, 80}}},
      {"tidecell", kTidecell, 43, 0x00, {{blockPair, 3}}},
      {"cinderpit", kCinderpit, 42, 0x60, {{haze, 10}}},
      {"dropvista", kDropvista, 13, 0x6E, {{rising, 5}}},
      {"dropvista", kDropvista, 18, 0x78, {{falling, 10}, {rising, 10}}},
      {"dropvista", kDropvista, 26, 0x18, {{shades, 5}}},
      {"dropvista", kDropvista, 30, 0x10, {{risingBlocks, 6}}},
      {"emberchute", kEmberchute, 9, 0x6E, {{rising, 5}}},
      {"emberchute", kEmberchute, 14, 0x78, {{falling, 10}, {rising, 10}}},
      {"emberchute", kEmberchute, 22, 0x08, {{shades, 5}}},
  };
  for (const Case& c : cases)
    for (int cycle = 0; cycle < 30; ++cycle) {
      const Outcome before = c.machine.after(c.step - 1, cycle);
      const Outcome after = c.machine.after(c.step, cycle);
      pc::Random next;
      next.setState(before.randomState);
      pc::ScreenModel expected = before.screen;
      int row = before.screen.cursorRow;
      int col = before.screen.cursorCol;
      for (const Print& p : c.prints) {
        const size_t k = static_cast<size_t>(next.pick(p.n));
        if (k < p.glyphs.size()) {
          pc::Cell& cell = expected.at(row, col);
          cell.glyph = static_cast<uint8_t>(p.glyphs[k]);
          cell.attr = c.attr >= 0 ? static_cast<uint8_t>(c.attr) : after.screen.at(row, col).attr;
        }
        ++row;
        col = 1;
      }
      ASSERT_EQ(after.screen.cells, expected.cells) << c.program << " step " << c.step;
      EXPECT_EQ(after.screen.cursorRow, row) << c.program << " step " << c.step;
      EXPECT_EQ(after.screen.cursorCol, 1) << c.program << " step " << c.step;
      EXPECT_EQ(after.randomState, next.state()) << c.program << " step " << c.step;
    }
}

// --- all of them --------------------------------------------------------------------

TEST(Effects, TwoRunsAreIdenticalAfterTheSamePasses) {
  for (const effects::EffectProgram& p : effects::programs()) {
    const Outcome first = runFor(p.body, 12345);
    const Outcome second = runFor(p.body, 12345);
    EXPECT_EQ(first.screen.cells, second.screen.cells) << p.name;
    EXPECT_EQ(first.screen.attributePalette, second.screen.attributePalette) << p.name;
    EXPECT_EQ(first.randomState, second.randomState) << p.name;
    // And the picture does move on.
    EXPECT_NE(first.screen.cells, runFor(p.body, 12400).screen.cells) << p.name;
  }
}

TEST(Effects, ScreenSizeAndPaletteAfterTheSetUp) {
  struct Case {
    const char* program;
    Body body;
    int rows;
    std::array<uint8_t, 16> palette;
  };
  const Case cases[] = {
      {"sodweave",
       effects::sodweave,
       43,
       {0, 8, 16, 2, 18, 8, 9, 57, 56, 57, 58, 59, 60, 61, 62, 63}},
      {"tidecell",
       effects::tidecell,
       43,
       {0, 1, 8, 9, 16, 2, 18, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {"cinderpit",
       effects::cinderpit,
       25,
       {0, 63, 54, 46, 36, 4, 32, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
      {"dropvista",
       effects::dropvista,
       50,
       {0, 6, 2, 3, 4, 5, 55, 55, 52, 57, 58, 59, 60, 61, 62, 63}},
      {"emberchute",
       effects::emberchute,
       50,
       {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63}},
  };
  for (const Case& c : cases) {
    const pc::ScreenModel s = runFor(c.body, 5000).screen;
    EXPECT_EQ(s.mode, 0) << c.program;
    EXPECT_EQ(s.cols, 80) << c.program;
    EXPECT_EQ(s.rows, c.rows) << c.program;
    EXPECT_EQ(s.attributePalette, c.palette) << c.program;
  }
}

}  // namespace
