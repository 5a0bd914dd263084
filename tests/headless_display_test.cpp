#include "console/headless/headless_display.h"

#include <gtest/gtest.h>

#include "console/console.h"

namespace {

// Headless with no script: nobody can type, so a wait for a key ends the
// run instead of sleeping (or spinning) for ever, and a poll finds nothing.
TEST(HeadlessDisplay, AWaitForAKeyEndsTheRun) {
  pc::HeadlessDisplay display;
  pc::SystemClock clock;
  pc::Console con(display, clock);
  EXPECT_EQ(con.pollKey(), "");
  con.discardKeys();
  EXPECT_THROW(con.waitKey(), pc::ProgramEnd);
}

}  // namespace
