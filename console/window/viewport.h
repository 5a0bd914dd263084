// Where the picture goes in the window: the 4:3 shape of a PC monitor,
// whatever the picture's own pixel count, centred with black bars.
#pragma once

namespace pc::window {

struct Size {
  int w = 0, h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The PC's picture at scale 1: 640 x 480, the monitor's shape.
inline constexpr Size kBaseSize{640, 480};

// The largest 4:3 rectangle inside an output of the given size, centred.
Rect letterbox(Size output);

}  // namespace pc::window
