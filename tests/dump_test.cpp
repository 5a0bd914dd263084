// The screen dump: what it writes, and reading it back.
#include "host/dump.h"

#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/palette.h"

namespace {

// A cell is dumped as four hex digits, glyph then attribute, so one printed block makes the first
// cell predictable: glyph 219 is db and colour 8 on 0 is 08.
TEST(Dump, TextModeHeaderPaletteAndCells) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.setTextSize(80, 50);
  con.setColor(8, 0);
  con.locate(1, 1);
  con.printLine(pc::chr(219));
  const std::string dump = host::screenDump(con.screen());
  const std::string head =
      "screen mode=0 cols=80 rows=50\n"
      "cursor row=2 col=1\n"
      "palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63\n"
      "db08";
  EXPECT_EQ(dump.substr(0, head.size()), head);
  // Three header lines plus one line per screen row, the last row ended by a newline too: 53 in
  // all.
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3 + 50);
  // The prefix ends with the first cell, so the row begins four characters before the prefix does
  // end; from there to the newline are 80 cells of four digits, 320 characters.
  EXPECT_EQ(dump.find('\n', head.size()) - (head.size() - 4), 80u * 4);
}

// The cells follow the cursor line directly here. The 54 characters compared are 31 for the first
// line, 19 for the second and 4 for the first cell, where A is 41 and colour 200 is c8.
TEST(Dump, ModeThirteenHasNoPaletteLine) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.setMode(13);
  con.setColor(200);
  con.printText("A");
  const std::string dump = host::screenDump(con.screen());
  EXPECT_EQ(dump.substr(0, 54), "screen mode=13 cols=40 rows=25\ncursor row=1 col=2\n41c8");
}

// The readable dump: one line a row, code page 437 as Unicode, the blanks
// at the ends of rows left out.
TEST(Dump, TextIsUtf8OneLineARow) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  con.setMode(13);
  con.locate(2, 3);
  con.printText("\xc9\xcd\xbb A\x01\x03\xe0");
  // The block fills the very last cell; the expected text keeps the earlier phrase on its second
  // line, so printing here must not scroll.
  con.locate(25, 40);
  con.printText("\xdb");
  const std::string text = host::screenText(con.screen());
  std::string want = "\n  \u2554\u2550\u2557 A\u263a\u2665\u03b1\n";
  for (int row = 3; row <= 24; ++row) want += "\n";
  want += std::string(39, ' ') + "\u2588\n";
  EXPECT_EQ(text, want);
}

// A screen with every glyph and attribute somewhere, the cursor moved and a
// palette entry changed, read back from its dump, is the same screen, and
// dumps again to the same text.
TEST(Dump, ReadsBackWhatItWrote) {
  for (int mode : {0, 13}) {
    pc::HeadlessDisplay display;
    pc::SystemClock clock;
    pc::Console con(display, clock);
    if (mode == 13) con.setMode(13);
    if (mode == 0) con.setTextSize(80, 43);
    pc::ScreenModel written = con.screen();
    // Both bytes wrap modulo 256: cell 300 gets glyph 44 and attribute 700 - 512 = 188. The
    // attribute gains 7 every three cells, and 7 shares no factor with 256, so 768 cells reach
    // every value and the 1000 of mode 13 are enough.
    for (size_t i = 0; i < written.cells.size(); ++i)
      written.cells[i] = pc::Cell{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 / 3)};
    written.cursorRow = 12;
    written.cursorCol = 34;
    written.attributePalette[6] = 20;
    // Entry 15 is 63 by default, so a reader that merely filled in the default palette would fail
    // the comparison below.
    written.attributePalette[15] = 0;
    const std::string dump = host::screenDump(written);

    pc::ScreenModel read;
    std::string error;
    ASSERT_TRUE(host::readScreenDump(dump, read, error)) << mode << ": " << error;
    EXPECT_EQ(read.mode, written.mode);
    EXPECT_EQ(read.cols, written.cols);
    EXPECT_EQ(read.rows, written.rows);
    EXPECT_EQ(read.cursorRow, 12);
    EXPECT_EQ(read.cursorCol, 34);
    EXPECT_TRUE(read.cells == written.cells) << mode;
    // A mode 13 dump carries no palette line, so there is nothing to compare in that mode.
    if (mode == 0) {
      EXPECT_EQ(read.attributePalette, written.attributePalette);
    }
    // The dump holds no DAC values; the reader has to supply the table that belongs to the mode.
    EXPECT_EQ(read.dac, mode == 0 ? pc::textModeDac() : pc::vgaDefaultDac());
    EXPECT_EQ(read.frame.size(), mode == 13 ? 320u * 200u : 0u);
    EXPECT_EQ(host::screenDump(read), dump) << mode;
  }
}

// Text that is not a whole dump is refused, saying where, and leaves the
// model as it was.
TEST(Dump, RefusesWhatIsNotAWholeDump) {
  pc::ScreenModel small;
  small.cols = 2;
  small.rows = 2;
  small.cells.assign(4, pc::Cell{});
  small.attributePalette = pc::defaultAttributePalette();
  const std::string good = host::screenDump(small);
  // The cases below are cut from these same pieces, so the test stops here if the format itself
  // differs.
  ASSERT_EQ(good,
            "screen mode=0 cols=2 rows=2\ncursor row=1 col=1\n"
            "palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63\n20072007\n20072007\n");
  struct Case {
    std::string text;
    std::string error;
  };
  const std::string rows = "20072007\n20072007\n";
  const std::string head = "screen mode=0 cols=2 rows=2\ncursor row=1 col=1\n";
  const std::string palette = "palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63\n";
  // Each text breaks the format in one place, and the fragment names the place the error must
  // mention. The limits show in the near misses: palette value 64 is one too high, 17 entries are
  // one too many, and a capital A is not accepted as a hex digit.
  const Case cases[] = {
      {"", "first line"},
      {"screen mode=1 cols=2 rows=2\n", "first line"},
      {"screen mode=0 cols=2\n", "first line"},
      {"screen mode=0 cols=0 rows=2\n", "first line"},
      {"screen mode=0 cols=2 rows=2\ncursor row=1\n" + palette + rows, "second line"},
      {head + "palette 0 1 2\n" + rows, "third line"},
      {head + "palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 64\n" + rows, "third line"},
      {head + "palette 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63 1\n" + rows, "third line"},
      {head + rows, "third line"},
      {head + palette + "20072007\n", "screen row 2"},
      {head + palette + "2007200\n20072007\n", "screen row 1"},
      {head + palette + "20072007\n2007200A\n", "screen row 2"},
      {head + palette + rows + "20072007\n", "more after"},
  };
  for (const Case& c : cases) {
    pc::ScreenModel model = small;
    // The cursor lines in the cases say row 1, so a reader that stored the header before finding
    // the fault further down would change this 2.
    model.cursorRow = 2;
    std::string error;
    EXPECT_FALSE(host::readScreenDump(c.text, model, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\n" << error;
    EXPECT_EQ(model.cursorRow, 2) << c.text;
  }
  pc::ScreenModel model;
  std::string error;
  // The newline after the last row is optional when reading.
  EXPECT_TRUE(host::readScreenDump(good.substr(0, good.size() - 1), model, error)) << error;
}

}  // namespace
