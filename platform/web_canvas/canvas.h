// The page's canvas and keyboard for the WebAssembly build: painting pixel
// rows, the queue of key presses, and giving the browser its turn. Shared
// by the console's canvas back-end and by winglow's frame in the browser;
// it knows nothing of either.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace web_canvas {

// A key press as the browser reported it.
struct KeyPress {
  std::string name;        // the event's `key`: "a", "é", "Enter", "ArrowUp"
  char32_t character = 0;  // the key's character when `name` is one, else 0
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// True when the module runs in a page that gave it a canvas (not in node).
bool available();

// Starts and stops taking the canvas's key presses (the canvas takes the
// keyboard focus, and takes it again on a click). Alt+Enter switches full
// screen and the browser keeps its own shortcuts; every other key press is
// queued.
void listen();
void unlisten();

// The oldest queued key press, if any.
std::optional<KeyPress> nextKeyPress();

// Sleeps until a key press is queued or the time is up (for ever without
// one). Costs no processor time: the program's code stops meanwhile.
void waitForKeyPress(std::optional<double> milliseconds);

// Gives the browser a turn and comes back at once: a page paints and takes
// input only while the program's code is not running. In a hidden tab it
// sleeps a while instead, so that a busy program gives the processor up.
void yieldToBrowser();

// Sleeps until the browser's next animation frame (a while, in a hidden
// tab, which has none).
void awaitAnimationFrame();

// Rows [first, end) of a picture of 0x??RRGGBB pixels go onto the canvas,
// which takes the picture's size, at the browser's next animation frame:
// what is painted several times before then reaches the canvas once.
void paint(const uint32_t* pixels, int width, int height, int first, int end);

}  // namespace web_canvas
