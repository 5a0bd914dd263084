// A program's list of keys, as a person reads it: a short table, a key and
// then what it does, one a line. The same list ends the program's --help and
// is what F1 shows over the picture in a window, a terminal or a page.
//
// Over the picture it is drawn in colours of its own, fixed here, that no
// program's palette or DAC can change, in a box centred on the picture,
// which is dimmed around it; nothing outside the box but the dimming.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

struct KeyLine {
  std::string key;   // "arrows", "S", "F12"
  std::string does;  // "search the cells around you for gold"
};
using KeyList = std::vector<KeyLine>;

// What each cell of the box shows, and so its colour.
enum class KeyListInk : uint8_t { Frame, Title, Key, Text };

// 0xRRGGBB of an ink, and of the box's background.
uint32_t keyListRgb(KeyListInk ink);
constexpr uint32_t kKeyListBackground = 0x0000AA;

struct KeyListCell {
  uint8_t glyph = 32;  // code page 437
  KeyListInk ink = KeyListInk::Text;
};

// The box on a grid of cells: its place (0-based) and its cells, row after
// row.
struct KeyListBox {
  int left = 0, top = 0, cols = 0, rows = 0;
  std::vector<KeyListCell> cells;
  const KeyListCell& at(int col, int row) const {
    return cells[static_cast<size_t>(row * cols + col)];
  }
};

// The list as a table in a framed box centred on a grid of `cols` x `rows`:
// "Keys" in the top edge; each key, then what it does, wrapped in its own
// column; "Any key closes this list." at the foot. Lines that do not fit
// are left out, the last one shown saying so. Empty when the grid is too
// small for a box.
KeyListBox layoutKeyList(const KeyList& list, int cols, int rows);

// The key list over a window's or a page's picture (0xAARRGGBB pixels,
// `width` x `height`): `out` becomes the picture scaled up by a whole
// factor to at least 640 pixels wide, dimmed, with the box drawn in the
// PC's 8 x 16 glyphs, so the list reads the same over every picture.
void drawKeyListOver(const KeyList& list, const uint32_t* pixels, int width, int height,
                     std::vector<uint32_t>& out, int& outWidth, int& outHeight);

// The keys that a program shown to a person has besides its own: F12 for
// a screenshot (where the run can take one) and F1 for this list.
KeyList withShownKeys(KeyList keys, bool screenshots);

// The list for the end of --help: "Keys:", then one line a key, the keys
// in a column of their own and what they do wrapped to `width`.
std::string keyListText(const KeyList& list, size_t width = 79);

}  // namespace pc
