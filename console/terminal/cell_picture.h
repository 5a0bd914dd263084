// The screen model turned into terminal cells: what the terminal should
// show, before anything is compared or written.
#pragma once

#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "console/frame_blend.h"
#include "console/key_list.h"
#include "console/screen.h"
#include "console/terminal/colours.h"

namespace pc {

// One terminal cell: a code page 437 glyph in two colours. Cells that look
// the same compare equal: a blank keeps only its background, a full block
// only its foreground.
struct TermCell {
  uint8_t glyph = 32;
  TermColour fg = 0;
  TermColour bg = 0;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

constexpr uint8_t kBlankGlyph = 32;
constexpr uint8_t kFullBlockGlyph = 219;
constexpr uint8_t kUpperHalfGlyph = 223;

TermCell makeTermCell(uint8_t glyph, TermColour fg, TermColour bg);

// A cell of the 40-column grid takes two terminal columns. The glyphs for
// the two: most glyphs stand in the left one beside a blank, but lines and
// blocks that reach the cell's right edge carry on into the right one, so
// that frames and bars stay unbroken as they are on the PC.
std::pair<uint8_t, uint8_t> doubledGlyphs(uint8_t glyph);

struct CellPicture {
  int width = 0;
  int height = 0;
  std::vector<TermCell> cells;
  const TermCell& at(int col, int row) const {
    return cells[static_cast<size_t>(row * width + col)];
  }
};

struct TermSize {
  int cols = 0;
  int rows = 0;
  friend bool operator==(TermSize, TermSize) = default;
};

// Whether the 40-column grid is drawn one terminal column a cell instead of
// two: when asked for, and on a terminal of 40 to 79 columns, where the
// doubled grid does not fit but the narrow one does.
bool narrowGrid(TermSize terminal, bool asked);

// The terminal size a screen needs to be shown as the PC showed it, or
// nothing when its picture scales to any size (the pixels of mode 13). A
// 40-column grid whose bottom row is empty does without that row; `narrow`
// (see narrowGrid) halves its width.
std::optional<TermSize> neededSize(const ScreenModel& screen, bool narrow = false);

// The pixel picture's size in cells for a terminal: the 4:3 shape of the
// PC's monitor, two pixels a cell, as large as fits.
TermSize pixelPictureSize(TermSize terminal);

// The key list over a built picture: every cell dimmed, the list's box
// (console/key_list.h) centred on it in its own fixed colours.
void drawKeyListOver(const KeyList& keys, ColourMode mode, CellPicture& picture);

class PictureBuilder {
 public:
  explicit PictureBuilder(ColourMode mode) : mode_(mode) {}
  ColourMode mode() const { return mode_; }
  // Text screens become one cell per PC cell (two for a 40-column grid,
  // unless `narrow`); a painted mode-13 frame becomes half-block cells that
  // fill `terminal`, whatever its width.
  void build(const ScreenModel& screen, TermSize terminal, CellPicture& out, bool narrow = false);
  // Painted frames shown blended (console/picture.h's FrameBlend: each new
  // frame with the one before it), so that a flare that is black in every
  // other frame shows steady instead of beating against the terminal's own
  // refresh. Off until asked for.
  void blendFrames(bool on) { blend_ = on; }

 private:
  void refreshColours(const ScreenModel& screen);
  void buildText(const ScreenModel& screen, CellPicture& out);
  void buildGrid40(const ScreenModel& screen, bool doubled, CellPicture& out);
  void buildPixels(const ScreenModel& screen, TermSize terminal, CellPicture& out);

  ColourMode mode_;
  bool primed_ = false;
  std::array<Rgb6, 256> dac_{};
  std::array<TermColour, 256> colours_{};
  TermSize sampled_{};
  std::vector<int> sampleX_, sampleY_;
  bool blend_ = false;
  // The frame's sampled colours (0xAARRGGBB, the upper then the lower
  // half of each cell), their blend with the frames before, and that blend.
  std::vector<uint32_t> samples_;
  FrameBlend frames_;
  std::vector<uint32_t> blended_;
};

}  // namespace pc
