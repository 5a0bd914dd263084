#include "console/terminal/cell_picture.h"

#include <algorithm>
#include <string_view>

#include "console/render.h"

namespace pc {

TermCell makeTermCell(uint8_t glyph, TermColour fg, TermColour bg) {
  // Code 0 and 255 draw nothing on the PC, as the blank does.
  if (glyph == 0 || glyph == 255) glyph = kBlankGlyph;
  if (glyph == kBlankGlyph) fg = bg;
  if (glyph == kFullBlockGlyph) bg = fg;
  return TermCell{glyph, fg, bg};
}

std::pair<uint8_t, uint8_t> doubledGlyphs(uint8_t glyph) {
  // Line glyphs whose single or double horizontal stroke reaches the right
  // edge, and the shades and blocks that fill the cell's width.
  static constexpr std::string_view kSingle =
      "\xc0\xc1\xc2\xc3\xc4\xc5\xc7\xd0\xd2\xd3\xd6\xd7\xda";
  static constexpr std::string_view kDouble =
      "\xc6\xc8\xc9\xca\xcb\xcc\xcd\xce\xcf\xd1\xd4\xd5\xd8";
  static constexpr std::string_view kFilling = "\xb0\xb1\xb2\xdb\xdc\xdf";
  const char c = static_cast<char>(glyph);
  if (kSingle.find(c) != std::string_view::npos) return {glyph, 196};
  if (kDouble.find(c) != std::string_view::npos) return {glyph, 205};
  if (kFilling.find(c) != std::string_view::npos) return {glyph, glyph};
  // The half blocks split the cell down the middle: one column each.
  if (glyph == 221) return {kFullBlockGlyph, kBlankGlyph};
  if (glyph == 222) return {kBlankGlyph, kFullBlockGlyph};
  return {glyph, kBlankGlyph};
}

bool narrowGrid(TermSize terminal, bool asked) {
  return asked || (terminal.cols >= 40 && terminal.cols < 80);
}

std::optional<TermSize> neededSize(const ScreenModel& screen, bool narrow) {
  if (screen.mode == 13 && screen.framePainted) return std::nullopt;
  if (screen.cols == 40) {
    // The 40-column grid has no background colour, so a bottom row of
    // blanks shows nothing; the game never writes its row 25, and so it
    // fits the common 80 x 24 terminal.
    bool bottomBlank = true;
    for (int col = 1; col <= screen.cols; ++col) {
      const uint8_t glyph = screen.at(screen.rows, col).glyph;
      bottomBlank = bottomBlank && (glyph == kBlankGlyph || glyph == 0 || glyph == 255);
    }
    return TermSize{narrow ? screen.cols : 2 * screen.cols,
                    bottomBlank ? screen.rows - 1 : screen.rows};
  }
  return TermSize{screen.cols, screen.rows};
}

TermSize pixelPictureSize(TermSize terminal) {
  // A terminal cell is about twice as tall as wide, so with two pixels a
  // cell the pixels are square: 4:3 means width : 2 * height = 4 : 3.
  int cols = std::max(terminal.cols, 1);
  int rows = (cols * 3 + 4) / 8;
  if (rows > terminal.rows) {
    rows = std::max(terminal.rows, 1);
    cols = std::min(cols, (rows * 8 + 1) / 3);
  }
  return TermSize{std::max(cols, 1), std::max(rows, 1)};
}

void drawKeyListOver(const KeyList& keys, ColourMode mode, CellPicture& picture) {
  for (TermCell& cell : picture.cells)
    cell = makeTermCell(cell.glyph, dimmedColour(mode, cell.fg), dimmedColour(mode, cell.bg));
  const KeyListBox box = layoutKeyList(keys, picture.width, picture.height);
  const auto colour = [mode](uint32_t rgb) {
    return termColourRgb(mode, static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                         static_cast<uint8_t>(rgb));
  };
  const TermColour paper = colour(kKeyListBackground);
  for (int row = 0; row < box.rows; ++row)
    for (int col = 0; col < box.cols; ++col) {
      const KeyListCell& cell = box.at(col, row);
      picture.cells[static_cast<size_t>((box.top + row) * picture.width + box.left + col)] =
          makeTermCell(cell.glyph, colour(keyListRgb(cell.ink)), paper);
    }
}

void PictureBuilder::refreshColours(const ScreenModel& screen) {
  for (size_t i = 0; i < 256; ++i) {
    if (primed_ && screen.dac[i] == dac_[i]) continue;
    dac_[i] = screen.dac[i];
    colours_[i] = termColour(mode_, dac_[i]);
  }
  primed_ = true;
}

void PictureBuilder::build(const ScreenModel& screen, TermSize terminal, CellPicture& out,
                           bool narrow) {
  refreshColours(screen);
  if (screen.mode == 13 && screen.framePainted) {
    buildPixels(screen, terminal, out);
  } else if (screen.cols == 40) {
    buildGrid40(screen, !narrow, out);
  } else {
    buildText(screen, out);
  }
}

void PictureBuilder::buildText(const ScreenModel& screen, CellPicture& out) {
  out.width = screen.cols;
  out.height = screen.rows;
  out.cells.resize(static_cast<size_t>(out.width * out.height));
  std::array<TermColour, 16> nibble{};
  for (size_t i = 0; i < 16; ++i) nibble[i] = colours_[screen.attributePalette[i]];
  for (size_t i = 0; i < out.cells.size(); ++i) {
    const Cell c = screen.cells[i];
    out.cells[i] = makeTermCell(c.glyph, nibble[c.attr & 15], nibble[(c.attr >> 4) & 15]);
  }
}

void PictureBuilder::buildGrid40(const ScreenModel& screen, bool doubled, CellPicture& out) {
  // The 40-column grid of mode 13, doubled in two terminal columns a cell
  // so that it keeps the PC's shape, or narrow in one. Mode 13 has no
  // background colour: black.
  const TermColour black = termColourRgb(mode_, 0, 0, 0);
  const size_t across = doubled ? 2 : 1;
  out.width = screen.cols * static_cast<int>(across);
  out.height = screen.rows;
  out.cells.resize(static_cast<size_t>(out.width * out.height));
  for (size_t i = 0; i < screen.cells.size(); ++i) {
    const Cell c = screen.cells[i];
    const TermColour fg =
        screen.mode == 13 ? colours_[c.attr] : colours_[screen.attributePalette[c.attr & 15]];
    if (!doubled) {
      out.cells[i] = makeTermCell(c.glyph, fg, black);
      continue;
    }
    const auto [left, right] = doubledGlyphs(c.glyph);
    out.cells[2 * i] = makeTermCell(left, fg, black);
    out.cells[2 * i + 1] = makeTermCell(right, fg, black);
  }
}

void PictureBuilder::buildPixels(const ScreenModel& screen, TermSize terminal, CellPicture& out) {
  const TermSize size = pixelPictureSize(terminal);
  constexpr int kW = ScreenModel::kFrameWidth, kH = ScreenModel::kFrameHeight;
  if (!(sampled_ == size)) {
    sampled_ = size;
    // Each terminal column and half row shows the frame pixel at its centre.
    sampleX_.resize(static_cast<size_t>(size.cols));
    for (int x = 0; x < size.cols; ++x)
      sampleX_[static_cast<size_t>(x)] = (2 * x + 1) * kW / (2 * size.cols);
    sampleY_.resize(static_cast<size_t>(2 * size.rows));
    for (int y = 0; y < 2 * size.rows; ++y)
      sampleY_[static_cast<size_t>(y)] = (2 * y + 1) * kH / (4 * size.rows) * kW;
  }
  out.width = size.cols;
  out.height = size.rows;
  out.cells.resize(static_cast<size_t>(size.cols * size.rows));
  const uint8_t* frame = screen.frame.data();
  TermCell* cell = out.cells.data();
  if (blend_) {
    // The samples' colours go through the blend the window and the canvas
    // use, so the three show a flare alike.
    samples_.resize(static_cast<size_t>(2 * size.rows * size.cols));
    uint32_t* sample = samples_.data();
    for (int row = 0; row < size.rows; ++row) {
      const uint8_t* upper = frame + sampleY_[static_cast<size_t>(2 * row)];
      const uint8_t* lower = frame + sampleY_[static_cast<size_t>(2 * row + 1)];
      for (int col = 0; col < size.cols; ++col) {
        const int x = sampleX_[static_cast<size_t>(col)];
        *sample++ = dacToArgb(screen.dac[upper[x]]);
        *sample++ = dacToArgb(screen.dac[lower[x]]);
      }
    }
    if (frames_.add(samples_) || blended_.size() != samples_.size()) blended_ = frames_.take();
    const auto colour = [&](uint32_t p) {
      return termColourRgb(mode_, static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                           static_cast<uint8_t>(p));
    };
    for (size_t i = 0; i < blended_.size(); i += 2) {
      const TermColour top = colour(blended_[i]), bottom = colour(blended_[i + 1]);
      *cell++ = top == bottom ? makeTermCell(kBlankGlyph, top, top)
                              : TermCell{kUpperHalfGlyph, top, bottom};
    }
    return;
  }
  for (int row = 0; row < size.rows; ++row) {
    const uint8_t* upper = frame + sampleY_[static_cast<size_t>(2 * row)];
    const uint8_t* lower = frame + sampleY_[static_cast<size_t>(2 * row + 1)];
    for (int col = 0; col < size.cols; ++col) {
      const int x = sampleX_[static_cast<size_t>(col)];
      const TermColour top = colours_[upper[x]], bottom = colours_[lower[x]];
      *cell++ = top == bottom ? makeTermCell(kBlankGlyph, top, top)
                              : TermCell{kUpperHalfGlyph, top, bottom};
    }
  }
}

}  // namespace pc
