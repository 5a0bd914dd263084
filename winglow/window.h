// The window side of winglow's display frame: SDL2, in a module of its own
// (winglow-window.so) that the frame loads only when a window is asked for,
// so that a run on the memory surface never loads SDL. Only plain types
// cross between the two: the module has its own copy of the layout table,
// so a layout goes by its place in kPixelLayouts.
#pragma once

#include <cstdint>
#include <string>

namespace winglow {

// What to open: a window (or the whole screen) for a width x height picture.
struct WindowRequest {
  const char* caption = "";
  int width = 0, height = 0;
  bool fullScreen = true;
  int scale = 0;    // as ScreenSettings::scale
  int layout = -1;  // the place in kPixelLayouts of the layout to try first, or -1
  // The screen saver's role: draw into this X window (0: the root window)
  // instead of opening one, and take no key.
  bool saver = false;
  unsigned long saverWindow = 0;
};

// A key the window took that is not Escape: F1 and F12 are the suite's own
// (the key list, a screenshot); any other key only closes the key list.
enum class WindowKey { F1, F12, Other };

class ScreenWindow {
 public:
  // Gives the screen saver back its earlier state, then lets the window and
  // SDL's video go.
  virtual ~ScreenWindow() = default;
  // The output's pixel layout: its place in kPixelLayouts.
  virtual int layout() const = 0;
  // Takes the events that wait (the message table); false once the user
  // has ended the run (Escape, closing the window).
  virtual bool pumpEvents() = 0;
  // Whether the window has the focus: a frame is drawn only then.
  virtual bool active() const = 0;
  // The output's rows for one frame, once its draw is due (with vsync, or
  // paced to the display's refresh); false when they cannot be had, or
  // when the window cannot be seen (minimised, hidden: then after waiting
  // a refresh).
  virtual bool lock(uint8_t*& rows, int& pitch) = 0;
  // Shows the frame written into the rows since lock().
  virtual void present() = 0;
  // The oldest key taken by pumpEvents() and not yet asked for.
  virtual bool takeKey(WindowKey& key) = 0;
  virtual void setTitle(const std::string& title) = 0;
  // From now on present() shows these 0xAARRGGBB pixels (the frame with the
  // key list over it) in place of the frame; null: the frame again.
  virtual void showOverlay(const uint32_t* pixels, int width, int height) = 0;
};

// The module's entry, "winglowOpenWindow": the window, or null with the
// reason in `failure` (everything acquired is given back). `notice`: a note
// for the user, such as a scale cut down to fit the desktop.
using OpenScreenWindow = ScreenWindow* (*)(const WindowRequest& request, std::string& failure,
                                           std::string& notice);

}  // namespace winglow
