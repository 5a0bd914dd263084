// Paced keys come a fixed time after the program starts waiting for each.
#include "console/paced_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string_view>

#include "console/key_script.h"
#include "tests/fake_clock.h"

namespace {

using namespace std::chrono_literals;
using testing_support::FakeClock;

pc::KeyScript script(std::string_view text) {
  std::optional<pc::KeyScriptError> error;
  return pc::parseKeyScript(text, error);
}

TEST(PacedKeys, EachKeyComesTheDelayAfterTheWaitForItBegan) {
  FakeClock clock;
  pc::PacedKeys keys(std::make_unique<pc::ScriptKeys>(script("ab")), clock, 100ms);
  EXPECT_FALSE(keys.next());
  EXPECT_TRUE(keys.waiting());
  keys.wait(1s);  // sleeps only as long as the key is held back
  EXPECT_EQ(clock.now_, 100ms);
  EXPECT_EQ(keys.next()->key.code, 'a');
  clock.now_ += 60ms;  // the program computes; then it starts to wait
  EXPECT_FALSE(keys.next());
  clock.now_ += 99ms;
  EXPECT_FALSE(keys.next());
  keys.wait(30ms);
  EXPECT_EQ(clock.now_, 160ms + 100ms);
  EXPECT_EQ(keys.next()->key.code, 'b');
  EXPECT_FALSE(keys.next());  // the end too comes after the delay
  clock.now_ += 100ms;
  EXPECT_FALSE(keys.next());
  EXPECT_FALSE(keys.waiting());  // used up
}

}  // namespace
