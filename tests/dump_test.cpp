#include "host/dump.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/headless/headless_display.h"

namespace {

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
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), 3 + 50);
  EXPECT_EQ(dump.find('\n', head.size()) - (head.size() - 4), 80u * 4);
}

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

}  // namespace
