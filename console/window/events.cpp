/*
 * Turns one SDL event into a list of actions for the window's owner to carry out, and keeps no
 * state between calls. translateEvent picks the translator by event type; an event that means
 * nothing here gives an empty list. Typing reaches the program by two routes: key presses supply
 * control, cursor and function keys, while text events supply printable characters. The two must
 * not overlap, or one stroke would count twice.
 */
#include "console/window/events.h"

#include "console/cp437.h"
#include "console/utf8.h"

namespace pc::window {

namespace {

Action keyAction(Key key) {
  return Action{Action::Kind::Key, key};
}

Action plain(Action::Kind kind) {
  return Action{kind, {}};
}

using keys::kScanDelete, keys::kScanEnd, keys::kScanF1, keys::kScanF11, keys::kScanHome,
    keys::kScanInsert, keys::kScanPageDown, keys::kScanPageUp;

// The keys that typed text does not deliver: the control keys, the arrows
// and the other extended keys.
std::optional<Key> keyOfKeyDown(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::ordinary(keys::kEnter);
    case SDLK_ESCAPE:
      return Key::ordinary(keys::kEsc);
    case SDLK_BACKSPACE:
      return Key::ordinary(keys::kBackspace);
    case SDLK_TAB:
      return Key::ordinary(keys::kTab);
    case SDLK_UP:
      return keys::kUp;
    case SDLK_DOWN:
      return keys::kDown;
    case SDLK_LEFT:
      return keys::kLeft;
    case SDLK_RIGHT:
      return keys::kRight;
    case SDLK_HOME:
      return Key::extended(kScanHome);
    case SDLK_END:
      return Key::extended(kScanEnd);
    case SDLK_PAGEUP:
      return Key::extended(kScanPageUp);
    case SDLK_PAGEDOWN:
      return Key::extended(kScanPageDown);
    case SDLK_INSERT:
      return Key::extended(kScanInsert);
    case SDLK_DELETE:
      return Key::extended(kScanDelete);
    case SDLK_F11:
      return Key::extended(kScanF11);
    case SDLK_F12:
      // F11 and F12 have their own cases because the range below counts on from kScanF1 and covers
      // F1 to F10 only.
      return Key::extended(kScanF11 + 1);
    default:
      break;
  }
  // SDL numbers F1 to F10 consecutively, so the distance from F1 carries over: F5 gives kScanF1 +
  // 4.
  if (sym >= SDLK_F1 && sym <= SDLK_F10)
    return Key::extended(static_cast<uint8_t>(kScanF1 + (sym - SDLK_F1)));
  return std::nullopt;
}

// With Num Lock off the keypad's digits are the PC's cursor keys; with it
// on they type digits, which come as text.
std::optional<Key> keyOfKeypad(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8:
      return keys::kUp;
    case SDLK_KP_2:
      return keys::kDown;
    case SDLK_KP_4:
      return keys::kLeft;
    case SDLK_KP_6:
      return keys::kRight;
    case SDLK_KP_7:
      return Key::extended(kScanHome);
    case SDLK_KP_1:
      return Key::extended(kScanEnd);
    case SDLK_KP_9:
      return Key::extended(kScanPageUp);
    case SDLK_KP_3:
      return Key::extended(kScanPageDown);
    case SDLK_KP_0:
      return Key::extended(kScanInsert);
    case SDLK_KP_PERIOD:
      return Key::extended(kScanDelete);
    default:
      return std::nullopt;
  }
}

std::vector<Action> translateKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (sym == SDLK_CANCEL || (ctrl && (sym == SDLK_PAUSE || sym == SDLK_c)))
    return {plain(Action::Kind::Break)};
  // Tested before keyOfKeyDown, which ignores modifiers and would report a plain Enter.
  if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
    // A held Alt+Enter would flicker between the two sizes.
    if (key.repeat) return {};
    return {plain(Action::Kind::ToggleFullscreen)};
  }
  if (auto k = keyOfKeyDown(sym)) return {keyAction(*k)};
  // With Num Lock on, keypad 8 must yield nothing here, since its digit arrives as text; with it
  // off, the same key is the up arrow.
  if (!(key.keysym.mod & KMOD_NUM))
    if (auto k = keyOfKeypad(sym)) return {keyAction(*k)};
  // Letters, digits and punctuation end here and come through translateText instead.
  return {};
}

// One text event may carry several characters; each gives its own key action, in the order of the
// text.
std::vector<Action> translateText(const char* text) {
  std::vector<Action> out;
  for (char32_t c : decodeUtf8(text)) {
    // Control characters come as key presses, never as text.
    if (c < 0x20 || c == 0x7F) continue;
    // A character for which unicodeToCp437 has no code is dropped, and the rest of the text still
    // goes through.
    if (auto code = unicodeToCp437(c)) out.push_back(keyAction(Key::ordinary(*code)));
  }
  return out;
}

std::vector<Action> translateWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return {plain(Action::Kind::Close)};
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    // SDL sends this for every change of size, whether by the user or by the program, so
    // SDL_WINDOWEVENT_RESIZED needs no case.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return {plain(Action::Kind::Redraw)};
    default:
      return {};
  }
}

}  // namespace

std::vector<Action> translateEvent(const SDL_Event& event) {
  switch (event.type) {
    // SDL by default follows the closing of the last window with SDL_QUIT, so one click can
    // produce Close twice.
    case SDL_QUIT:
      return {plain(Action::Kind::Close)};
    case SDL_KEYDOWN:
      return translateKeyDown(event.key);
    case SDL_TEXTINPUT:
      return translateText(event.text.text);
    case SDL_WINDOWEVENT:
      return translateWindowEvent(event.window);
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      return {plain(Action::Kind::ReloadTexture)};
    default:
      return {};
  }
}

}  // namespace pc::window
