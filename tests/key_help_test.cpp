// The player's keys of the suite, which no program reads: F1's key list and
// F12's screenshot. Neither key (nor the key that closes the list) reaches
// the program, and neither changes its screen; the list is laid out as a
// table and drawn in colours of its own.
#include "console/key_help.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/key_list.h"
#include "console/screenshot_key.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// A back-end the test types on: each wait hands over the keys queued for it
// (a wait with none sleeps out its time, or ends the run when it has none),
// and it notes what it was asked to show.
class Screen final : public pc::BackEnd {
 public:
  void present(const pc::ScreenModel& screen) override { presented.push_back(screen.cells[0]); }
  void waitEvents(pc::InputSink& sink, std::optional<nanoseconds> timeout) override {
    ++waits;
    if (queued.empty()) {
      if (!timeout) return sink.closeRequested();
      std::this_thread::sleep_for(*timeout);
      return;
    }
    const std::vector<pc::Key> keys = std::move(queued.front());
    queued.erase(queued.begin());
    for (pc::Key key : keys) sink.keyPressed(key);
  }
  void setHint(const std::string& hint) override { hints.push_back(hint); }
  void showKeyList(const pc::KeyList* keys) override { lists.push_back(keys ? keys->size() : 0); }

  std::vector<std::vector<pc::Key>> queued;  // the keys of each wait
  std::vector<pc::Cell> presented;
  std::vector<std::string> hints;
  std::vector<size_t> lists;  // each showKeyList: the lines shown, 0 for none
  int waits = 0;
};

constexpr pc::Key kF1 = pc::Key::extended(pc::keys::kScanF1);
constexpr pc::Key kF12 = pc::Key::extended(pc::keys::kScanF12);
pc::Key letter(char c) {
  return pc::Key::ordinary(static_cast<uint8_t>(c));
}

const pc::KeyList kKeys = {{"S", "search"}, {"P", "drink a potion"}};

// What the program reads with waitKey, key after key, until the run ends.
std::string programReads(pc::Console& con) {
  std::string read;
  try {
    for (;;) {
      con.waitKey();
      const std::string key = con.pollKey();
      read += key.size() == 2 ? "<" + std::to_string(static_cast<uint8_t>(key[1])) + ">" : key;
    }
  } catch (const pc::ProgramEnd&) {
  }
  return read;
}

TEST(KeyHelp, F1AndTheKeyThatClosesTheListNeverReachTheProgram) {
  struct Case {
    const char* name;
    std::vector<std::vector<pc::Key>> typed;
    std::string read;           // by the program
    std::vector<size_t> lists;  // what the back-end was asked to show
  };
  const std::vector<Case> cases = {
      {"F1, then a key closes", {{kF1}, {letter('x')}, {letter('y')}}, "y", {2, 0}},
      {"F1 and its closing key in one burst", {{kF1, letter('x'), letter('y')}}, "y", {2, 0}},
      {"F1 twice: the second closes", {{kF1}, {kF1}, {letter('a')}}, "a", {2, 0}},
      {"other keys pass", {{letter('a'), letter('b')}}, "ab", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    screen.queued = c.typed;
    pc::KeyHelp help(screen, kKeys);
    pc::SystemClock clock;
    pc::Console con(help, clock);
    EXPECT_EQ(programReads(con), c.read);
    EXPECT_EQ(screen.lists, c.lists);
    EXPECT_EQ(screen.hints, std::vector<std::string>{"F1: keys"});
  }
}

// The list never outlives the run: the last picture is the program's.
TEST(KeyHelp, TheListClosesAtTheEndAndAtTheBreak) {
  Screen screen;
  pc::KeyHelp help(screen, kKeys);
  struct Sink final : pc::InputSink {
    void keyPressed(pc::Key) override { ++keys; }
    void breakPressed() override { ++breaks; }
    void closeRequested() override {}
    int keys = 0, breaks = 0;
  } sink;
  screen.queued = {{kF1}};
  help.waitEvents(sink, 0ns);
  EXPECT_TRUE(help.shown());
  help.finish(pc::ScreenModel{});
  EXPECT_FALSE(help.shown());
  EXPECT_EQ(screen.lists, (std::vector<size_t>{2, 0}));
  EXPECT_EQ(sink.keys, 0);
}

TEST(ScreenshotKey, F12SavesTheProgramsLatestScreenAndNeverReachesIt) {
  Screen screen;
  std::vector<pc::Cell> saved;
  pc::ScreenshotKey key(
      screen,
      [&](const pc::ScreenModel& s) {
        saved.push_back(s.cells[0]);
        return "saved here";
      },
      10ms);
  pc::KeyHelp help(key, kKeys);
  pc::SystemClock clock;
  pc::Console con(help, clock);
  con.printText("A");
  con.presentNow();
  // F12 while the list is shown saves too, and leaves the list open.
  screen.queued = {{kF12}, {letter('a')}, {kF1}, {kF12}, {letter('b')}, {letter('c')}};
  EXPECT_EQ(programReads(con), "ac");
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved[0].glyph, 'A');
  EXPECT_EQ(screen.lists, (std::vector<size_t>{2, 0}));
  EXPECT_EQ(screen.hints.front(), "F1: keys");
  EXPECT_EQ(screen.hints.at(1), "saved here");
}

// The notice stands in for the hint a few seconds, also while the program
// sleeps waiting for a key, and the hint comes back.
TEST(ScreenshotKey, TheNoticeGivesWayToTheHintInTime) {
  Screen screen;
  pc::ScreenshotKey key(
      screen, [](const pc::ScreenModel&) { return "saved"; }, 50ms);
  key.setHint("F1: keys");
  key.present(pc::ScreenModel{});
  struct Sink final : pc::InputSink {
    void keyPressed(pc::Key) override { ++keys; }
    void breakPressed() override {}
    void closeRequested() override { closed = true; }
    int keys = 0;
    bool closed = false;
  } sink;
  screen.queued = {{kF12}};
  // A wait without a timeout: F12 is nothing to the program, so the wait
  // goes on; the notice ends meanwhile; the screen's close ends the wait.
  key.waitEvents(sink, std::nullopt);
  EXPECT_EQ(sink.keys, 0);
  EXPECT_TRUE(sink.closed);
  EXPECT_EQ(screen.hints, (std::vector<std::string>{"F1: keys", "saved", "F1: keys"}));
  // A hint set while the notice is up waits for its end.
  screen.queued = {{kF12}};
  key.waitEvents(sink, 0ns);
  key.setHint("other");
  EXPECT_EQ(screen.hints.back(), "saved");
  key.waitEvents(sink, 100ms);
  EXPECT_EQ(screen.hints.back(), "other");
}

// The table: each key in its column, what it does beside it and wrapped
// under itself, in a framed box centred on the grid; too long a list is cut
// and says so.
TEST(KeyList, IsATableInACentredBox) {
  const pc::KeyList keys = {{"arrows", "jump as many cells as the number you stand on"},
                            {"S", "search"},
                            {"Esc", "save and quit"}};
  const auto text = [](const pc::KeyListBox& box, int row) {
    std::string s;
    for (int c = 0; c < box.cols; ++c) s += static_cast<char>(box.at(c, row).glyph);
    return s;
  };
  struct Case {
    int cols, rows;
    std::vector<std::string> body;  // the rows between the frame's, without the frame
  };
  const std::vector<Case> cases = {
      {80,
       25,
       {"arrows  jump as many cells as the number you stand on", "S       search",
        "Esc     save and quit", "", "Any key closes this list."}},
      {36,
       25,
       {"arrows  jump as many cells as", "        the number you stand", "        on",
        "S       search", "Esc     save and quit", "", "Any key closes this list."}},
      {80,
       6,
       {"arrows  jump as many cells as the number you stand on", "        ...", "",
        "Any key closes this list."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
    const pc::KeyListBox box = pc::layoutKeyList(keys, c.cols, c.rows);
    ASSERT_EQ(box.rows, static_cast<int>(c.body.size()) + 2);
    EXPECT_GE(box.left, 1);
    EXPECT_LE(box.left + box.cols, c.cols - 1);
    EXPECT_EQ(box.left, (c.cols - box.cols) / 2);
    EXPECT_EQ(box.top, (c.rows - box.rows) / 2);
    EXPECT_EQ(text(box, 0).substr(0, 9), "\xDA\xC4 Keys \xC4");
    EXPECT_EQ(box.at(box.cols - 1, box.rows - 1).glyph, 0xD9);
    for (size_t i = 0; i < c.body.size(); ++i) {
      std::string row = text(box, static_cast<int>(i) + 1);
      EXPECT_EQ(row.front(), '\xB3');
      EXPECT_EQ(row.back(), '\xB3');
      row = row.substr(2, row.size() - 4);
      row.erase(row.find_last_not_of(' ') + 1);
      EXPECT_EQ(row, c.body[i]);
    }
    // The keys in the key ink, their words in the text ink.
    EXPECT_EQ(box.at(2, 1).ink, pc::KeyListInk::Key);
    EXPECT_EQ(box.at(10, 1).ink, pc::KeyListInk::Text);
  }
  EXPECT_TRUE(pc::layoutKeyList(keys, 10, 25).cells.empty());
}

// Over any picture the box has the same pixels, whatever colours the
// program chose, and around it the picture shows at half its light.
TEST(KeyList, IsDrawnInItsOwnColoursOverADimmedPicture) {
  const pc::KeyList keys = {{"F1", "this list"}};
  struct Case {
    int width, height;
    uint32_t colour;
    int factor;
  };
  const std::vector<Case> cases = {{320, 200, 0xFFFFFFFF, 2},
                                   {320, 200, 0xFF123456, 2},
                                   {640, 400, 0xFFFF0000, 1},
                                   {320, 240, 0xFF00FF00, 2}};
  std::vector<uint32_t> firstBox;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    const std::vector<uint32_t> picture(static_cast<size_t>(c.width * c.height), c.colour);
    std::vector<uint32_t> out;
    int w = 0, h = 0;
    pc::drawKeyListOver(keys, picture.data(), c.width, c.height, out, w, h);
    ASSERT_EQ(w, c.width * c.factor);
    ASSERT_EQ(h, c.height * c.factor);
    const uint32_t dimmed = 0xFF000000u | ((c.colour >> 1) & 0x7F7F7F);
    EXPECT_EQ(out.front(), dimmed);
    EXPECT_EQ(out.back(), dimmed);
    // The box's middle row, across the picture's middle.
    std::vector<uint32_t> box;
    const size_t middle = static_cast<size_t>(h / 2) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x)
      if (out[middle + static_cast<size_t>(x)] != dimmed)
        box.push_back(out[middle + static_cast<size_t>(x)]);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(box.front(), 0xFF000000u | pc::kKeyListBackground);
    if (c.width == 320 && c.height == 200) {
      if (firstBox.empty()) firstBox = box;
      EXPECT_EQ(box, firstBox) << "the box's colours depend on the picture";
    }
  }
}

TEST(KeyList, EndsTheHelpAsATable) {
  const pc::KeyList keys = pc::withShownKeys({{"S", "search the cells around you"}}, true);
  EXPECT_EQ(pc::keyListText(keys, 40),
            "Keys:\n"
            "  S    search the cells around you\n"
            "  F12  save the picture as a numbered\n"
            "       PNG file\n"
            "  F1   show these keys over the picture\n");
  EXPECT_EQ(pc::withShownKeys({}, false).size(), 1u);
}

}  // namespace
