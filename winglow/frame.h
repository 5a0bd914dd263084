// The display frame of winglow: a 320 x 240 output on SDL2 (a window or the
// whole screen), a memory surface, or in the browser the page's canvas, fed
// once per frame from the 32-bit
// screen buffer through the row converter that suits the output's pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/key_list.h"
#include "winglow/rows.h"

namespace winglow {

// How OpenScreen should show the picture; set before opening.
struct ScreenSettings {
  bool headless = false;   // a memory surface instead of a window
  bool fullScreen = true;  // the whole screen, scaled sharp; else a window
  // Window size as a multiple of 320 x 240; 0: the largest that fits the
  // desktop. A scale larger than the desktop is cut down to that.
  int scale = 2;
  // The pixel layout to try first (the memory surface's only one); nullptr
  // for the usual order of 32, then 24, then 16 bits.
  const PixelLayout* layout = nullptr;
  // Each frame shown as it is. By default a window shows each frame blended
  // with the one before, so the black frames between drawn ones do not
  // strobe.
  bool flicker = false;
  // The keys F1 shows over the picture in a window (console/key_list.h);
  // the window's title says "F1: keys" when there are any.
  pc::KeyList keys;
  // F12 in a window saves the picture and returns what to tell the user,
  // which the title shows for a few seconds; unset: F12 does nothing.
  std::function<std::string()> screenshot;
  // The screen saver's role: the picture goes into this X window (0: the
  // root window), at its size; no key is taken.
  bool saver = false;
  unsigned long saverWindow = 0;
};
void ConfigureScreen(const ScreenSettings& settings);

// Thrown once the screen is closed because the user pressed Escape or
// closed the window; the program ends with `status`.
struct ScreenClosed {
  int status = 0;
};

// 1 on success, 0 on failure (everything acquired is released again).
int OpenScreen(const char* caption, int width, int height);
// Why the last OpenScreen failed, in words for the user; empty after a
// success.
const std::string& ScreenFailure();
// A note for the user from the last OpenScreen (a scale cut down to fit the
// desktop), or empty.
const std::string& ScreenNotice();
// 1, or 0 when the output could not be locked. Pumps the events first, so
// it may close the screen and throw ScreenClosed. A window is drawn at most
// once per display refresh: with vsync where a graphics card offers it, else
// paced to the display's refresh rate; the call waits for its turn (the
// motion follows the timer, not the number of frames). A window that cannot
// be seen, or is out of focus, is not drawn, and the call waits a refresh.
int PresentFrame(const int32_t* buffer);
// Releases everything in reverse order; safe to call when closed.
void CloseScreen();

// What the frame holds, for tests and screenshots.
bool ScreenActive();
int ScreenFramesDrawn();  // frames converted and presented so far
const PixelLayout* ScreenLayout();
// The presented picture as 8-bit RGB rows: the memory surface read back
// through its layout, or, for a window (whose pixels cannot be read back),
// `buffer` passed through the same converter and read back.
std::vector<uint8_t> CaptureScreenRgb(const int32_t* buffer);

}  // namespace winglow
