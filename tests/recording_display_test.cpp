// The recording of a run writes the keys the program took, after the seed.
#include "console/recording_display.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/console.h"
#include "console/key_script.h"

namespace {

using namespace std::chrono_literals;

// A user who types the next of his keys at every look of the console; '!'
// is Ctrl+C.
class Typist final : public pc::BackEnd {
 public:
  void present(const pc::ScreenModel&) override {}
  void waitEvents(pc::InputSink& sink, std::optional<std::chrono::nanoseconds>) override {
    if (keys.empty()) return;
    const char c = keys.front();
    keys.pop_front();
    if (c == '!') {
      sink.breakPressed();
    } else {
      sink.keyPressed(pc::Key::ordinary(static_cast<uint8_t>(c)));
    }
  }
  std::deque<char> keys;
};

TEST(RecordingDisplay, WritesTheKeysTakenAfterTheSeed) {
  Typist typist;
  typist.keys = {'a', 'b', '{', '!'};
  std::string recorded;
  const pc::Random* random = nullptr;
  pc::RecordingDisplay recorder(
      typist, [&](std::string_view text) { recorded += text; },
      [&] { return random ? random->seed() : std::nullopt; });
  pc::SystemClock clock;
  pc::Console con(recorder, clock);
  random = &con.random();
  con.random().randomize(31234.5625);
  con.waitKey();
  EXPECT_EQ(con.pollKey(), "a");
  con.discardKeys();  // 'b' came while the program computed: dropped, not taken
  con.waitKey();
  EXPECT_EQ(con.pollKey(), "{");
  EXPECT_THROW(con.waitKey(), pc::ProgramEnd);  // the game ignores the break: it ends
  recorder.finish(con.screen());
  EXPECT_EQ(recorded, "{Seed 31234.5625}\na{{{Break}\n");

  std::optional<pc::KeyScriptError> error;
  const pc::KeyScript again = pc::parseKeyScript(recorded, error);
  ASSERT_FALSE(error);
  EXPECT_EQ(again.seed, 31234.5625);
  EXPECT_EQ(again.keys.size(), 3u);
}

TEST(RecordingDisplay, WithoutASeedOnlyKeys) {
  Typist typist;
  typist.keys = {'\r', 'z'};
  std::string recorded;
  pc::RecordingDisplay recorder(
      typist, [&](std::string_view text) { recorded += text; }, nullptr);
  pc::SystemClock clock;
  pc::Console con(recorder, clock);
  for (int i = 0; i < 2; ++i) {
    con.waitKey();
    con.pollKey();
  }
  EXPECT_EQ(recorded, "{Enter}\nz");
}

}  // namespace
