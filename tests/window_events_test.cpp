#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "console/window/events.h"

namespace {

using pc::Key;
using pc::window::Action;
using Kind = pc::window::Action::Kind;

SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat;
  return e;
}

SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

SDL_Event windowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

SDL_Event ofType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

Action key(Key k) {
  return Action{Kind::Key, k};
}
Action ordinary(uint8_t c) {
  return key(Key::ordinary(c));
}
Action plain(Kind kind) {
  return Action{kind, {}};
}

struct EventCase {
  const char* name;
  SDL_Event event;
  std::vector<Action> want;
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class TranslateEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(TranslateEvent, GivesThePcKey) {
  EXPECT_EQ(pc::window::translateEvent(GetParam().event), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TranslateEvent,
    ::testing::Values(
        // Typed text carries the character, whatever the layout and Shift did.
        EventCase{"Letter", text("a"), {ordinary('a')}},
        EventCase{"ShiftedSymbol", text("?"), {ordinary('?')}},
        EventCase{"Space", text(" "), {ordinary(32)}},
        EventCase{"AccentedLetterToCp437", text("\xC3\xA9"), {ordinary(130)}},
        EventCase{"PoundSign", text("\xC2\xA3"), {ordinary(156)}},
        EventCase{"SeveralAtOnce", text("o\xC3\xBC"), {ordinary('o'), ordinary(129)}},
        EventCase{"NoCp437Form", text("\xE2\x82\xAC"), {}},
        EventCase{"BrokenUtf8", text("\xC3"), {}},
        // Keys that typing gives no text for.
        EventCase{"Enter", keyDown(SDLK_RETURN), {ordinary(13)}},
        EventCase{"KeypadEnter", keyDown(SDLK_KP_ENTER), {ordinary(13)}},
        EventCase{"Esc", keyDown(SDLK_ESCAPE), {ordinary(27)}},
        EventCase{"Backspace", keyDown(SDLK_BACKSPACE), {ordinary(8)}},
        EventCase{"Tab", keyDown(SDLK_TAB), {ordinary(9)}},
        EventCase{"Up", keyDown(SDLK_UP), {key(pc::keys::kUp)}},
        EventCase{"Down", keyDown(SDLK_DOWN), {key(pc::keys::kDown)}},
        EventCase{"Left", keyDown(SDLK_LEFT), {key(pc::keys::kLeft)}},
        EventCase{"RightHeld", keyDown(SDLK_RIGHT, KMOD_NONE, 1), {key(pc::keys::kRight)}},
        EventCase{"F1", keyDown(SDLK_F1), {key(Key::extended(59))}},
        EventCase{"Home", keyDown(SDLK_HOME), {key(Key::extended(71))}},
        EventCase{"KeypadUpWithoutNumLock", keyDown(SDLK_KP_8), {key(pc::keys::kUp)}},
        EventCase{"KeypadDigitWithNumLock", keyDown(SDLK_KP_8, KMOD_NUM), {}},
        // A letter's key press is left to its text, so it is not typed twice.
        EventCase{"LetterKeyDown", keyDown(SDLK_a), {}},
        EventCase{"SpaceKeyDown", keyDown(SDLK_SPACE), {}},
        // The break and the window.
        EventCase{"CtrlBreak", keyDown(SDLK_PAUSE, KMOD_LCTRL), {plain(Kind::Break)}},
        EventCase{"BreakKey", keyDown(SDLK_CANCEL), {plain(Kind::Break)}},
        EventCase{"CtrlC", keyDown(SDLK_c, KMOD_RCTRL), {plain(Kind::Break)}},
        EventCase{"PauseAlone", keyDown(SDLK_PAUSE), {}},
        EventCase{"AltEnter", keyDown(SDLK_RETURN, KMOD_LALT), {plain(Kind::ToggleFullscreen)}},
        EventCase{"AltEnterHeld", keyDown(SDLK_RETURN, KMOD_LALT, 1), {}},
        EventCase{"Quit", ofType(SDL_QUIT), {plain(Kind::Close)}},
        EventCase{"WindowClose", windowEvent(SDL_WINDOWEVENT_CLOSE), {plain(Kind::Close)}},
        EventCase{"Exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), {plain(Kind::Redraw)}},
        EventCase{"Resized", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), {plain(Kind::Redraw)}},
        EventCase{"TexturesLost", ofType(SDL_RENDER_TARGETS_RESET), {plain(Kind::ReloadTexture)}},
        EventCase{"MouseMotion", ofType(SDL_MOUSEMOTION), {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
