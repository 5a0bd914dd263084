// Every call of Display reaches the back-end through every wrapper of the
// display chain, alone and stacked as the host stacks them. The probe
// overrides every call (they are all pure), so a call added to Display
// does not compile here until the probe counts it and the table below says
// which wrappers answer it themselves.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/display.h"
#include "console/key_help.h"
#include "console/recording_display.h"
#include "console/screenshot_key.h"
#include "console/script_display.h"
#include "console/type_ahead.h"

namespace {

using namespace std::chrono_literals;

class Probe final : public pc::Display {
 public:
  void present(const pc::ScreenModel&) override { ++calls["present"]; }
  void waitEvents(pc::InputSink&, std::optional<std::chrono::nanoseconds>) override {
    ++calls["waitEvents"];
  }
  bool readKey(pc::InputSink&) override {
    ++calls["readKey"];
    return false;
  }
  void finish(const pc::ScreenModel&) override { ++calls["finish"]; }
  void keepLastScreen() override { ++calls["keepLastScreen"]; }
  void setHint(const std::string& hint) override {
    if (hint != "F1: keys") ++calls["setHint"];  // the key help's own hint aside
  }
  void showKeyList(const pc::KeyList*) override { ++calls["showKeyList"]; }
  void taken(const pc::ScriptKey&) override { ++calls["taken"]; }
  bool seenByAPerson() const override {
    ++calls["seenByAPerson"];
    return false;
  }
  mutable std::map<std::string, int> calls;
};

struct Sink final : pc::InputSink {
  void keyPressed(pc::Key) override {}
  void breakPressed() override {}
  void closeRequested() override {}
};

// Makes each call once through `display`; the names of the calls made.
std::vector<std::string> callEach(pc::Display& display) {
  const pc::ScreenModel screen;
  Sink sink;
  display.present(screen);
  display.waitEvents(sink, 0ns);
  display.readKey(sink);
  display.keepLastScreen();
  display.setHint("a hint");
  const pc::KeyList keys = {{"F1", "help"}};
  display.showKeyList(&keys);
  display.showKeyList(nullptr);
  display.taken(pc::ScriptKey{pc::Key::ordinary('a'), false});
  EXPECT_FALSE(display.seenByAPerson()) << "the back-end's answer, not the wrapper's";
  display.finish(screen);
  return {"present",     "waitEvents", "readKey",       "keepLastScreen", "setHint",
          "showKeyList", "taken",      "seenByAPerson", "finish"};
}

struct Wrapper {
  const char* name;
  std::function<std::unique_ptr<pc::Display>(pc::Display&)> wrap;
  // The keyboard of a run answers readKey from its own keys.
  bool answersReadKey;
};

std::unique_ptr<pc::Display> recording(pc::Display& inner) {
  return std::make_unique<pc::RecordingDisplay>(
      inner, [](std::string_view) {}, [] { return std::optional<double>(); });
}

TEST(ForwardingDisplay, EveryCallReachesTheBackEndThroughEveryWrapper) {
  const Wrapper wrappers[] = {
      {"ScriptDisplay",
       [](pc::Display& inner) { return std::make_unique<pc::ScriptDisplay>(inner); }, true},
      {"TypeAhead", [](pc::Display& inner) { return std::make_unique<pc::TypeAhead>(inner); },
       true},
      {"KeyHelp",
       [](pc::Display& inner) {
         return std::make_unique<pc::KeyHelp>(inner, pc::KeyList{{"F1", "help"}});
       },
       false},
      {"ScreenshotKey",
       [](pc::Display& inner) {
         return std::make_unique<pc::ScreenshotKey>(
             inner, [](const pc::ScreenModel&) { return std::string(); });
       },
       false},
      {"RecordingDisplay", recording, false},
  };
  for (const Wrapper& w : wrappers) {
    Probe probe;
    std::unique_ptr<pc::Display> display = w.wrap(probe);
    for (const std::string& call : callEach(*display)) {
      const bool answered = call == "readKey" && w.answersReadKey;
      EXPECT_EQ(probe.calls[call] > 0, !answered) << w.name << " and " << call;
    }
  }
}

TEST(ForwardingDisplay, TheHostsChainPassesEveryCallButTheKeyboardsReads) {
  // As the host stacks them: the recording outside, the keyboard, the key
  // help, the screenshot key over the back-end.
  for (const bool scripted : {true, false}) {
    Probe probe;
    pc::ScreenshotKey screenshots(probe, [](const pc::ScreenModel&) { return std::string(); });
    pc::KeyHelp help(screenshots, pc::KeyList{{"F1", "help"}});
    std::unique_ptr<pc::Display> keyboard;
    if (scripted) {
      keyboard = std::make_unique<pc::ScriptDisplay>(help);
    } else {
      keyboard = std::make_unique<pc::TypeAhead>(help);
    }
    std::unique_ptr<pc::Display> recorder = recording(*keyboard);
    for (const std::string& call : callEach(*recorder))
      EXPECT_EQ(probe.calls[call] > 0, call != "readKey") << call << (scripted ? " scripted" : "");
  }
}

}  // namespace
