/*
 * Drives a real Console on a headless display and checks the bytes and cells a terminal would get
 * for its screen. Console calls change the ScreenModel, PictureBuilder turns that into a
 * CellPicture fitted to the terminal, and FrameEncoder writes escape codes for what differs from
 * the picture sent before. That state carries over between frames, so several tests send a first
 * full paint and then measure one change. The colour tests call the mapping functions directly.
 * Positions in locate, put and the escape codes count from 1, those in CellPicture::at from 0.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless/headless_display.h"
#include "console/palette.h"
#include "console/terminal/cell_picture.h"
#include "console/terminal/frame_encoder.h"

namespace {

using pc::ColourMode;
using pc::TermSize;

// A frame that changes something is wrapped in this pair; an unchanged one is the empty string,
// without even the pair.
const std::string kBegin = "\x1b[?2026h";
const std::string kEnd = "\x1b[?2026l";

// A terminal as the encoder sees it, fed from a real Console's screen.
struct Terminal {
  // Builder and encoder must share one mode, because the colour values the builder puts in the
  // picture are written out by the encoder. The resize has to come before the first frame, which
  // is laid out for encoder.size().
  explicit Terminal(TermSize size, ColourMode mode = ColourMode::Indexed256)
      : builder(mode), encoder(mode) {
    encoder.resize(size);
  }
  // Returns only the bytes this call adds: the first call paints everything, later ones send the
  // differences. The picture stays in its member, so a test can look at single cells after the
  // call.
  std::string frame(const pc::ScreenModel& screen) {
    std::string out;
    builder.build(screen, encoder.size(), picture);
    encoder.encode(picture, out);
    return out;
  }
  pc::PictureBuilder builder;
  pc::FrameEncoder encoder;
  pc::CellPicture picture;
};

// The display and the clock are declared before con because members are built in declaration order
// and con's constructor takes both.
struct ConsoleFixture {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con{display, clock};
  // The colour and the cursor position stay set in the console after the call, so a bare printText
  // that follows would carry on from them.
  void put(int row, int col, std::string_view text, int fg = 7, int bg = 0) {
    con.setColor(fg, bg);
    con.locate(row, col);
    con.printText(text);
  }
};

TEST(TerminalColours, NearestXtermColourAvoidsTheThemeColours) {
  struct Case {
    int r, g, b, expected;
  };
  // Expected indexes come from the 6x6x6 cube (16 to 231, levels 0, 95, 135, 175, 215, 255) or the
  // grey ramp (232 to 255, level 8 + 10 per step). For example 170,85,0 is nearest to levels
  // 175,95,0, which is 16 + 36*3 + 6*1 = 130, while 170,170,170 is nearer to grey 168, index 248,
  // than to cube level 175.
  const std::vector<Case> cases = {
      {0, 0, 0, 16},       {255, 255, 255, 231}, {170, 170, 170, 248},
      {85, 85, 85, 240},   {255, 0, 0, 196},     {0, 0, 170, 19},
      {255, 255, 85, 227}, {170, 85, 0, 130},    {128, 128, 128, 244},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::nearestXtermColour(static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g),
                                     static_cast<uint8_t>(c.b)),
              c.expected)
        << c.r << "," << c.g << "," << c.b;
  // Indexes 0 to 15 are the ones a terminal's theme may redefine, so none of the 64 display
  // colours may land there.
  for (int c = 0; c < 64; ++c) {
    const pc::Rgb6 rgb = pc::egaColour(c);
    EXPECT_GE(pc::termColour(ColourMode::Indexed256, rgb), 16u) << c;
  }
}

TEST(TerminalColours, TheModeFollowsColortermThenTheTerminfoEntry) {
  struct Case {
    const char* term;
    const char* colorterm;
    std::optional<int> colours;  // of the entry; nothing: no entry
    ColourMode expected;
  };
  // A COLORTERM of truecolor or 24bit wins over whatever the entry says, and an empty one counts
  // as unset. An entry with 0 colours means monochrome, but no entry at all falls back on the
  // name: a 256color name gives 256 colours, anything else 8.
  const std::vector<Case> cases = {
      {"xterm-256color", nullptr, 256, ColourMode::Indexed256},
      {"xterm-256color", "truecolor", 256, ColourMode::TrueColour},
      {"vt100", "24bit", 0, ColourMode::TrueColour},
      {"xterm-direct", nullptr, 1 << 24, ColourMode::TrueColour},
      {"xterm-88color", nullptr, 88, ColourMode::Basic16},
      {"xterm-16color", nullptr, 16, ColourMode::Basic16},
      {"linux", nullptr, 8, ColourMode::Basic8},
      {"vt100", nullptr, 0, ColourMode::Monochrome},
      {"vt100", "", 0, ColourMode::Monochrome},
      {"mystery-256color", nullptr, std::nullopt, ColourMode::Indexed256},
      {"mystery", nullptr, std::nullopt, ColourMode::Basic8},
      {nullptr, nullptr, std::nullopt, ColourMode::Basic8},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::colourModeFor(c.term, c.colorterm, c.colours), c.expected)
        << (c.term ? c.term : "(no TERM)") << " " << (c.colorterm ? c.colorterm : "");
}

// The basic colours are the PC's own, so its 16 map to themselves on a
// 16-colour terminal and to their dark ones on an 8-colour one (dark grey
// to light grey, so that what is drawn in it stays visible on black); the
// codes are the terminals' 30-37, 90-97 and their backgrounds.
TEST(TerminalColours, BasicColoursAreTheNearestOfSixteenOrEight) {
  struct Case {
    int pc;  // a PC display colour 0-63
    unsigned basic16, basic8;
    const char* fg16;
    const char* bg16;
  };
  // The PC has blue in bit 0 and red in bit 2, the terminal the other way round, so PC 1 becomes 4
  // and PC 4 becomes 1. Codes are 30 + n below 8 and 90 + n - 8 from there on, with 10 more for a
  // background: 11 gives 93 and 103.
  const std::vector<Case> cases = {
      {0, 0, 0, "30", "40"},    {1, 4, 4, "34", "44"},    {4, 1, 1, "31", "41"},
      {20, 3, 3, "33", "43"},   {7, 7, 7, "37", "47"},    {56, 8, 7, "90", "100"},
      {62, 11, 3, "93", "103"}, {63, 15, 7, "97", "107"},
  };
  for (const Case& c : cases) {
    const pc::Rgb6 rgb = pc::egaColour(c.pc);
    EXPECT_EQ(pc::termColour(ColourMode::Basic16, rgb), c.basic16) << c.pc;
    EXPECT_EQ(pc::termColour(ColourMode::Basic8, rgb), c.basic8) << c.pc;
    std::string fg, bg;
    pc::appendColourParams(fg, ColourMode::Basic16, false, c.basic16);
    pc::appendColourParams(bg, ColourMode::Basic16, true, c.basic16);
    EXPECT_EQ(fg, c.fg16) << c.pc;
    EXPECT_EQ(bg, c.bg16) << c.pc;
  }
}

// The fixture is a base class, so each test starts with a console and screen of its own.
struct TerminalFrame : ConsoleFixture, testing::Test {};

TEST_F(TerminalFrame, UnchangedScreenWritesNoByte) {
  Terminal term({80, 25});
  put(5, 5, "hello", 14, 1);
  EXPECT_FALSE(term.frame(con.screen()).empty());
  EXPECT_EQ(term.frame(con.screen()), "");
  // Setting a colour that is already shown changes nothing visible.
  con.setPalette(7, 7);
  EXPECT_EQ(term.frame(con.screen()), "");
}

// The hint goes in the row under the picture, only where there is one; a
// change to the picture leaves it where it is, unsent.
TEST_F(TerminalFrame, HintOnlyInARowUnderThePicture) {
  put(25, 1, "last row");
  // 25 and 24 rows leave no row under the picture, 26 leaves exactly one, and 30 leaves rows both
  // above and below it.
  for (const int rows : {25, 24, 26, 30}) {
    SCOPED_TRACE(rows);
    Terminal term({80, rows});
    term.encoder.setHint("F1: keys");
    const std::string first = term.frame(con.screen());
    // With 30 rows the picture starts (30 - 25) / 2 = 2 rows down and fills rows 3 to 27, so the
    // hint is in row 28; with 26 rows it is in row 26. The value is used only when rows is over
    // 25.
    const int below = (rows - 25) / 2 + 25 + 1;  // 1-based, after the centred picture
    const std::string placed = "\x1b[" + std::to_string(below) + "H\x1b[0;2mF1: keys";
    EXPECT_EQ(first.find("F1: keys") != std::string::npos, rows > 25);
    if (rows > 25) {
      EXPECT_NE(first.find(placed), std::string::npos) << first;
    }
    // The console is shared by all passes, so the text written must differ from the last pass's;
    // otherwise the second frame would be empty and prove nothing about the hint.
    put(1, 1, std::to_string(rows));
    const std::string next = term.frame(con.screen());
    EXPECT_FALSE(next.empty());
    EXPECT_EQ(next.find("F1: keys"), std::string::npos);
  }
}

TEST_F(TerminalFrame, ChangedCellsCostGlyphMoveAndColourOnlyWhenNeeded) {
  struct Case {
    const char* name;
    TermSize terminal;
    ColourMode mode;
    // A lambda without captures, so it fits a plain function pointer; it is applied to a console
    // made for that case, not to the test's own.
    void (*change)(ConsoleFixture&);
    std::string bytes;
  };
  // The first full paint leaves a black background set and, as blanks need no foreground, no
  // foreground colour yet; that is why even plain light grey text sends 248 once. After A in
  // column 5 the cursor is in column 6, so B in column 9 needs a move of 3. Column 1 is left out
  // of an address. On 100 x 30 the picture is offset by 10 columns and 2 rows, which puts cell 1,1
  // at row 3, column 11.
  const std::vector<Case> cases = {
      {"one cell",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(3, 5, "A"); },
       "\x1b[3;5H\x1b[38;5;248mA"},
      {"neighbours need one move",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(3, 5, "AB"); },
       "\x1b[3;5H\x1b[38;5;248mAB"},
      {"a gap on the row moves forward",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(3, 5, "A"), f.put(3, 9, "B"); },
       "\x1b[3;5H\x1b[38;5;248mA\x1b[3CB"},
      {"another row is addressed",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(3, 5, "A"), f.put(4, 1, "B"); },
       "\x1b[3;5H\x1b[38;5;248mA\x1b[4HB"},
      {"colour codes only where the colour changes",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(3, 5, "AB", 14, 1), f.put(3, 7, "C"); },
       "\x1b[3;5H\x1b[38;5;227;48;5;19mAB\x1b[38;5;248;48;5;16mC"},
      {"a glyph in its UTF-8 form",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(1, 1, "\xb0", 8); },
       "\x1b[1H\x1b[38;5;240m\xe2\x96\x91"},
      {"a blank needs only its background",
       {80, 25},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(2, 2, " ", 7, 1); },
       "\x1b[2;2H\x1b[48;5;19m "},
      {"true colour",
       {80, 25},
       ColourMode::TrueColour,
       [](ConsoleFixture& f) { f.put(3, 5, "A", 12); },
       "\x1b[3;5H\x1b[38;2;255;85;85mA"},
      {"centred in a larger terminal",
       {100, 30},
       ColourMode::Indexed256,
       [](ConsoleFixture& f) { f.put(1, 1, "A"); },
       "\x1b[3;11H\x1b[38;5;248mA"},
  };
  for (const Case& c : cases) {
    ConsoleFixture f;
    Terminal term(c.terminal, c.mode);
    // The bytes of the full paint are dropped, so that the next frame holds the change alone.
    term.frame(f.con.screen());
    c.change(f);
    EXPECT_EQ(term.frame(f.con.screen()), kBegin + c.bytes + kEnd) << c.name;
  }
}

TEST_F(TerminalFrame, CursorAndColoursCarryOverToTheNextFrame) {
  Terminal term({80, 25});
  term.frame(con.screen());
  put(3, 5, "A");
  term.frame(con.screen());
  put(3, 6, "B");
  // After A the cursor already stands in column 6 with the right colours, so B goes out with
  // neither a move nor a colour code.
  EXPECT_EQ(term.frame(con.screen()), kBegin + "B" + kEnd);
}

TEST_F(TerminalFrame, PaletteChangeRepaintsCellsAlreadyDrawn) {
  Terminal term({80, 25});
  put(1, 1, "ab", 1, 0);  // foreground attribute 1
  put(2, 1, "c", 7, 1);   // background attribute 1
  put(3, 1, "d", 2, 0);   // not affected
  term.frame(con.screen());
  // cellsWritten is a running total, so the repaint is counted as a difference: the two cells of
  // "ab" and the one of "c".
  const long long before = term.encoder.cellsWritten();
  con.setPalette(1, 63);
  const std::string out = term.frame(con.screen());
  EXPECT_EQ(term.encoder.cellsWritten() - before, 3);
  EXPECT_NE(out.find("38;5;231"), std::string::npos) << "foreground now white";
  EXPECT_NE(out.find("48;5;231"), std::string::npos) << "background now white";
}

TEST_F(TerminalFrame, DacChangeRepaintsMode13Cells) {
  con.setMode(13);
  Terminal term({80, 25});
  con.setColor(42);
  con.locate(1, 1);
  con.printText("x");
  term.frame(con.screen());
  con.setDacEntry(42, 63, 0, 0);
  // The text was not printed again: only its colour differs. Full 6-bit red, 63, becomes 255,
  // which is cube index 16 + 36*5 = 196.
  EXPECT_EQ(term.frame(con.screen()), kBegin + "\x1b[1H\x1b[38;5;196mx" + kEnd);
}

TEST_F(TerminalFrame, FortyColumnsTakeTwoTerminalColumnsACell) {
  con.setMode(13);
  Terminal term({80, 25});
  term.frame(con.screen());
  EXPECT_EQ(term.picture.width, 80);
  EXPECT_EQ(term.picture.height, 25);
  con.setColor(42);
  con.locate(2, 3);
  con.printText("\x01");
  // PC column 3 is terminal column 5, its blank partner stays black.
  const std::string smile = "\xe2\x98\xba";
  const auto colour =
      std::to_string(pc::termColour(ColourMode::Indexed256, pc::vgaDefaultDac()[42]));
  // PC column 3 starts at terminal column (3 - 1) * 2 + 1 = 5. The partner in column 6 was a black
  // blank before and still is, so nothing is sent for it.
  EXPECT_EQ(term.frame(con.screen()), kBegin + "\x1b[2;5H\x1b[38;5;" + colour + "m" + smile + kEnd);
  const pc::TermColour black = pc::termColourRgb(ColourMode::Indexed256, 0, 0, 0);
  EXPECT_EQ(term.picture.at(4, 1).bg, black);
  EXPECT_EQ(term.picture.at(5, 1), pc::makeTermCell(32, black, black));
}

// On 40 to 79 columns, or when asked for, the grid takes one column a cell.
TEST_F(TerminalFrame, NarrowFortyColumnsTakeOneTerminalColumnACell) {
  struct Case {
    TermSize terminal;
    bool asked, narrow;
  };
  // The limits on both sides: 80 columns have room for two a cell, 79 and 40 do not but hold the
  // grid, and 39 cannot hold even the narrow one. At 120 columns it is narrow only because it was
  // asked for.
  for (const Case& c : std::vector<Case>{{{80, 25}, false, false},
                                         {{79, 24}, false, true},
                                         {{40, 24}, false, true},
                                         {{39, 24}, false, false},
                                         {{120, 40}, true, true}})
    EXPECT_EQ(pc::narrowGrid(c.terminal, c.asked), c.narrow) << c.terminal.cols << c.asked;
  con.setMode(13);
  con.setColor(42);
  con.locate(2, 3);
  con.printText("\xcd\x01");
  Terminal term({60, 25});
  // Calls the builder itself, since Terminal::frame does not pass the narrow flag.
  term.builder.build(con.screen(), term.encoder.size(), term.picture, true);
  EXPECT_EQ(term.picture.width, 40);
  EXPECT_EQ(term.picture.height, 25);
  const pc::TermColour fg = pc::termColour(ColourMode::Indexed256, pc::vgaDefaultDac()[42]);
  const pc::TermColour black = pc::termColourRgb(ColourMode::Indexed256, 0, 0, 0);
  EXPECT_EQ(term.picture.at(2, 1), pc::makeTermCell(0xcd, fg, black));
  EXPECT_EQ(term.picture.at(3, 1), pc::makeTermCell(0x01, fg, black));
  // 24 rows and not 25, because nothing has been printed in row 25.
  EXPECT_EQ(pc::neededSize(con.screen(), true), (TermSize{40, 24}));
}

TEST_F(TerminalFrame, FortyColumnLinesAndBlocksCarryOnIntoTheRightColumn) {
  con.setMode(13);
  Terminal term({80, 25});
  // The glyph printed, then the glyphs expected in the two terminal columns of its cell. Half of a
  // doubled cell is one whole column, so the half block 221 turns into a full block 219 and a
  // blank, and 222 into the reverse.
  struct Case {
    uint8_t glyph, left, right;
  };
  // The game's frame (double lines), single lines, shades, blocks and the
  // two half blocks; a glyph that stops short of the edge keeps a blank.
  const Case cases[] = {{201, 201, 205}, {205, 205, 205}, {187, 187, 32},  {186, 186, 32},
                        {200, 200, 205}, {196, 196, 196}, {218, 218, 196}, {191, 191, 32},
                        {176, 176, 176}, {219, 219, 219}, {221, 219, 32},  {222, 32, 219},
                        {65, 65, 32},    {247, 247, 32}};
  con.setColor(42);
  for (const Case& c : cases) con.printText(std::string(1, static_cast<char>(c.glyph)));
  term.frame(con.screen());
  const pc::TermColour fg = pc::termColour(ColourMode::Indexed256, pc::vgaDefaultDac()[42]);
  const pc::TermColour black = pc::termColourRgb(ColourMode::Indexed256, 0, 0, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The glyphs were printed one after another from the top left, so case i fills terminal
    // columns 2i and 2i + 1: case 2, glyph 187, is in columns 4 and 5.
    const int col = static_cast<int>(2 * i);
    EXPECT_EQ(term.picture.at(col, 0), pc::makeTermCell(cases[i].left, fg, black))
        << int{cases[i].glyph};
    EXPECT_EQ(term.picture.at(col + 1, 0), pc::makeTermCell(cases[i].right, fg, black))
        << int{cases[i].glyph};
  }
}

TEST_F(TerminalFrame, NeededSizes) {
  // Row 25 is empty here too, yet it is counted; only the mode 13 grid below may do without it.
  EXPECT_EQ(pc::neededSize(con.screen()), (TermSize{80, 25}));
  con.setTextSize(80, 50);
  EXPECT_EQ(pc::neededSize(con.screen()), (TermSize{80, 50}));
  con.setMode(13);
  EXPECT_EQ(pc::neededSize(con.screen()), (TermSize{80, 24})) << "row 25 is empty";
  con.locate(25, 40);
  con.printText("x");
  EXPECT_EQ(pc::neededSize(con.screen()), (TermSize{80, 25}));
  // Called for its effect alone: once a program has asked for the pixel frame, the screen is shown
  // as pixels and no minimum size applies.
  con.frame();
  EXPECT_EQ(pc::neededSize(con.screen()), std::nullopt) << "pixels scale to any terminal";
}

TEST(TerminalPixels, PictureKeepsTheMonitorShape) {
  struct Case {
    TermSize terminal, picture;
  };
  // The numbers fit a 4:3 picture on cells twice as high as wide, that is 8 columns to 3 rows: 100
  // columns give 37.5, rounded to 38 rows, and 24 rows give 64 columns. Neither side drops to 0,
  // as 1 x 1 shows.
  const std::vector<Case> cases = {
      {{100, 60}, {100, 38}}, {{80, 24}, {64, 24}}, {{133, 50}, {133, 50}}, {{1, 1}, {1, 1}}};
  for (const Case& c : cases)
    EXPECT_EQ(pc::pixelPictureSize(c.terminal), c.picture)
        << c.terminal.cols << " x " << c.terminal.rows;
}

TEST_F(TerminalFrame, PaintedFrameIsShownAsHalfBlocks) {
  con.setMode(13);
  // 133 x 50 cells hold 133 x 100 half-cell pixels: cell row r shows frame
  // rows 4r + 1 (upper half) and 4r + 3 (lower half).
  uint8_t* frame = con.frame();
  // Only the upper 100 of the 200 rows are painted. Cell row 24 takes frame rows 97 and 99 and is
  // the last with both colours; cell row 25 takes 101 and 103, still index 0, and is therefore a
  // blank.
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 320; ++x) frame[y * 320 + x] = (y % 4 < 2) ? 40 : 1;
  Terminal term({133, 50});
  term.frame(con.screen());
  // Looks the index up in the DAC at the moment of the call, so colour(40) gives another result
  // once that entry has been changed.
  const auto colour = [&](int index) {
    return pc::termColour(ColourMode::Indexed256, con.screen().dac[static_cast<size_t>(index)]);
  };
  const pc::TermCell half{pc::kUpperHalfGlyph, colour(40), colour(1)};
  EXPECT_EQ(term.picture.at(0, 0), half);
  EXPECT_EQ(term.picture.at(132, 24), half);
  EXPECT_EQ(term.picture.at(70, 25), pc::makeTermCell(32, colour(0), colour(0)));
  // The upper-half block is sent with the lower colour as its background.
  con.setDacEntry(40, 0, 63, 0);
  const std::string out = term.frame(con.screen());
  const std::string lower = std::to_string(colour(1));
  // Position 0 means the frame must begin with these bytes; the rest is not compared. The second
  // block follows with no move or colour code, and full green is index 16 + 6*5 = 46.
  EXPECT_EQ(out.find(kBegin + "\x1b[1H\x1b[38;5;46;48;5;" + lower + "m\xe2\x96\x80\xe2\x96\x80"),
            0u);
}

// Blended, a painted frame shows the mean of its colours and those of the
// frame before (the blend the window and the canvas use): a flare over black
// in every other frame shows steady. The same frame presented again is no
// new frame, so it does not turn the picture black.
TEST_F(TerminalFrame, BlendedFramesShowTheMeanOfTheLastTwo) {
  con.setMode(13);
  uint8_t* frame = con.frame();
  // True colour shows the mean itself rather than the nearest palette index.
  Terminal term({40, 25}, ColourMode::TrueColour);
  term.builder.blendFrames(true);
  const auto cellAt = [&] { return term.picture.at(0, 0); };
  const auto grey = [](uint8_t v) { return pc::termColourRgb(ColourMode::TrueColour, v, v, v); };
  std::fill_n(frame, 320 * 200, uint8_t{15});  // white: the first frame as it is
  term.frame(con.screen());
  EXPECT_EQ(cellAt(), pc::makeTermCell(32, grey(255), grey(255)));
  std::fill_n(frame, 320 * 200, uint8_t{0});  // then black: half way
  term.frame(con.screen());
  // The mean of 255 and 0 is 127.5, rounded up to 128.
  EXPECT_EQ(cellAt(), pc::makeTermCell(32, grey(128), grey(128)));
  term.frame(con.screen());  // the black frame presented again: still half way
  EXPECT_EQ(cellAt(), pc::makeTermCell(32, grey(128), grey(128)));
  // The blend must use the earlier frame as painted, not as shown: white with the painted black
  // gives 128, while white with the blended 128 would give about 192.
  std::fill_n(frame, 320 * 200, uint8_t{15});  // white again: half way
  term.frame(con.screen());
  EXPECT_EQ(cellAt(), pc::makeTermCell(32, grey(128), grey(128)));
}

TEST_F(TerminalFrame, PlainPictureIsOneLineARow) {
  Terminal term({80, 25});
  con.setTextSize(80, 25);
  put(1, 1, "hi");
  term.frame(con.screen());
  std::string plain;
  // The plain form needs a picture that is already built, hence the frame call before it. It is
  // cut to 3 columns, so "hi" keeps one blank.
  term.encoder.appendPlain(term.picture, 3, plain);
  // Each row sets its colours afresh, because the row before ended with a reset; there are no
  // cursor moves and no kBegin or kEnd.
  const std::string row1 = "\x1b[38;5;248;48;5;16mhi \x1b[0m\r\n";
  const std::string blankRow = "\x1b[48;5;16m   \x1b[0m\r\n";
  std::string expected = row1;
  for (int i = 1; i < 25; ++i) expected += blankRow;
  EXPECT_EQ(plain, expected);
}

}  // namespace
