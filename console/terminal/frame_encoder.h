// Turns pictures into the bytes that update a terminal. It keeps its own
// copy of what the terminal shows, so a frame carries only the cells that
// changed: a cursor move only where a cell does not follow the one written
// before it, a colour code only where the colour changes, all of it inside
// synchronized-output brackets so the terminal never shows half a frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/cell_picture.h"

namespace pc {

class FrameEncoder {
 public:
  explicit FrameEncoder(ColourMode mode) : mode_(mode) {}

  // The terminal's size; a change redraws everything with the next frame.
  void resize(TermSize terminal);
  TermSize size() const { return terminal_; }
  // The terminal's contents are unknown (after a suspend, or after text
  // written around the encoder): the next frame redraws everything.
  void invalidate() { valid_ = false; }
  // A line shown, faint, in the row under the picture when the terminal has
  // one to spare; drawn with every full redraw, outside the picture's cells.
  void setHint(std::string hint) {
    hint_ = std::move(hint);
    valid_ = false;
  }

  // The terminal's title as it is to be sent, its codes around it; sent
  // with the next frame, and again with every full redraw (a resume).
  void setTitle(std::string codedTitle) {
    title_ = std::move(codedTitle);
    titleSent_ = false;
  }

  // Appends the bytes that turn the last frame into `picture`, centred on
  // the terminal. Appends nothing when nothing visible changed.
  void encode(const CellPicture& picture, std::string& out);

  // Appends a screen holding only `lines`, centred; the next frame redraws.
  // A line wider than the terminal goes on in the next row, broken at a
  // space other than kJoiningSpace, which shows as a space.
  static constexpr char kJoiningSpace = '\x1f';
  void encodeNotice(const std::vector<std::string>& lines, std::string& out);

  // Appends `picture` as plain lines for the normal screen: one line per
  // row, cut to `maxCols`, each ending with the attributes reset.
  void appendPlain(const CellPicture& picture, int maxCols, std::string& out) const;

  // Cells written since the start, for measuring.
  long long cellsWritten() const { return cellsWritten_; }

 private:
  static constexpr TermColour kUnknown = 0xFFFFFFFF;
  void moveTo(int col, int row, std::string& out);
  void writeCell(const TermCell& cell, std::string& out, TermColour& fg, TermColour& bg) const;

  ColourMode mode_;
  std::string hint_;
  std::string title_;
  bool titleSent_ = false;
  TermSize terminal_{80, 24};
  bool valid_ = false;
  std::vector<TermCell> shown_;
  int pictureWidth_ = -1, pictureHeight_ = -1;
  // Where the terminal's cursor is (-1: unknown) and its colours.
  int cursorCol_ = -1, cursorRow_ = -1;
  TermColour fg_ = kUnknown, bg_ = kUnknown;
  long long cellsWritten_ = 0;
};

// The UTF-8 bytes of a code page 437 glyph as the terminal shows it.
std::string_view glyphUtf8(uint8_t glyph);

}  // namespace pc
