/*
 * Passes hand-built SDL events straight to pc::window::translateEvent, not through SDL's queue,
 * and compares the list of actions it returns with the list expected. One parameterized test runs
 * over a table with a row per event, and small helpers build the expected actions. A printable key
 * press reaches a program both as a key-down and as text, so the table has rows for each half and
 * expects a key from the text alone.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/window/events.h"
#include "tests/sdl_events.h"

namespace {

using pc::Key;
using pc::window::Action;
using Kind = pc::window::Action::Kind;
using sdl_testing::keyDown;
using sdl_testing::ofType;
using sdl_testing::windowEvent;

Action key(Key k) {
  return Action{Kind::Key, k};
}
// The code is the CP437 one, not Unicode: the bytes C3 A9 are U+00E9, 233 in Unicode, but the
// expected key is 130.
Action ordinary(uint8_t c) {
  return key(Key::ordinary(c));
}
// For actions that carry no key; the key member is left value-initialized.
Action plain(Kind kind) {
  return Action{kind, {}};
}

// The name becomes the last part of the generated test's name, so it must be unique in the table
// and made of characters GoogleTest accepts there, without spaces or hyphens.
struct EventCase {
  const char* name;
  SDL_Event event;
  // Order counts, and an empty list means that the event must produce nothing.
  std::vector<Action> want;
  // GoogleTest finds this by argument-dependent lookup; without it a failure would print the raw
  // bytes of the struct, SDL_Event included.
  friend void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }
};

class TranslateEvent : public ::testing::TestWithParam<EventCase> {};

TEST_P(TranslateEvent, GivesThePcKey) {
  EXPECT_EQ(pc::window::translateEvent(GetParam().event), GetParam().want);
}

// Neighbouring rows often differ in one input. A repeated Right still gives a key, but a repeated
// Alt+Enter gives nothing, so holding it does not flip the window back and forth. In
// TextAfterBrokenUtf8, C3 lacks its continuation byte and C0 80 is an overlong zero, so just z and
// y remain.
INSTANTIATE_TEST_SUITE_P(
    Table, TranslateEvent,
    ::testing::Values(
        // Typed text carries the character, whatever the layout and Shift did.
        EventCase{"Letter", sdl_testing::textInput("a"), {ordinary('a')}},
        EventCase{"ShiftedSymbol", sdl_testing::textInput("?"), {ordinary('?')}},
        EventCase{"Space", sdl_testing::textInput(" "), {ordinary(32)}},
        EventCase{"AccentedLetterToCp437", sdl_testing::textInput("\xC3\xA9"), {ordinary(130)}},
        EventCase{"PoundSign", sdl_testing::textInput("\xC2\xA3"), {ordinary(156)}},
        EventCase{
            "SeveralAtOnce", sdl_testing::textInput("o\xC3\xBC"), {ordinary('o'), ordinary(129)}},
        EventCase{"NoCp437Form", sdl_testing::textInput("\xE2\x82\xAC"), {}},
        EventCase{"BrokenUtf8", sdl_testing::textInput("\xC3"), {}},
        // A broken or overlong sequence is skipped; the text after it still types.
        EventCase{"TextAfterBrokenUtf8",
                  sdl_testing::textInput("\xC3z\xC0\x80y"),
                  {ordinary('z'), ordinary('y')}},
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
