#include "console/terminal/frame_encoder.h"

#include <algorithm>
#include <array>

#include "console/cp437.h"
#include "console/utf8.h"

namespace pc {

namespace {

constexpr std::string_view kSyncBegin = "\x1b[?2026h";
constexpr std::string_view kSyncEnd = "\x1b[?2026l";
// Reset the attributes and clear: the start of every full redraw.
constexpr std::string_view kClear = "\x1b[0m\x1b[2J";

// The bytes have no terminating null; length says how many count. Four hold any UTF-8 character.
struct Utf8Glyph {
  char bytes[4];
  uint8_t length;
};

// Built on the first call and kept until the program ends, so the views glyphUtf8 hands out stay
// valid.
const std::array<Utf8Glyph, 256>& glyphTable() {
  static const std::array<Utf8Glyph, 256> table = [] {
    std::array<Utf8Glyph, 256> t{};
    for (int i = 0; i < 256; ++i) {
      char32_t u = cp437ToUnicode(static_cast<uint8_t>(i));
      // The PC draws nothing for 255; a plain blank keeps every terminal's
      // width right.
      if (i == 255) u = U' ';
      Utf8Glyph& g = t[static_cast<size_t>(i)];
      const std::string bytes = utf8(u);
      bytes.copy(g.bytes, bytes.size());
      g.length = static_cast<uint8_t>(bytes.size());
    }
    return t;
  }();
  return table;
}

// The notice's lines as they fit `cols`: a line too wide is broken at its
// spaces, never at kJoiningSpace (shown as a space), and a word wider than
// the terminal is cut.
std::vector<std::string> wrapped(const std::vector<std::string>& lines, int cols) {
  // Row sizes are counted in bytes, one byte standing for one column.
  const auto width = static_cast<size_t>(cols);
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string row;
    size_t start = 0;
    // Runs at least once, so an empty line still gives an empty row. At width 10, "press any key"
    // becomes "press any" and "key".
    do {
      size_t stop = line.find(' ', start);
      if (stop == std::string::npos) stop = line.size();
      std::string word = line.substr(start, stop - start);
      start = stop + 1;
      // The row is cleared after the move because a moved-from string may hold anything.
      if (!row.empty() && row.size() + 1 + word.size() > width)
        out.push_back(std::move(row)), row.clear();
      row += (row.empty() ? "" : " ") + word;
    } while (start <= line.size());
    out.push_back(std::move(row));
  }
  for (std::string& row : out) {
    // Only now, after the breaking, may the joining spaces become real ones; earlier they would
    // have been places to break.
    std::replace(row.begin(), row.end(), FrameEncoder::kJoiningSpace, ' ');
    if (row.size() > width) row.resize(width);
  }
  return out;
}

}  // namespace

std::string_view glyphUtf8(uint8_t glyph) {
  const Utf8Glyph& g = glyphTable()[glyph];
  return std::string_view(g.bytes, g.length);
}

void FrameEncoder::resize(TermSize terminal) {
  if (terminal == terminal_) return;
  terminal_ = terminal;
  valid_ = false;
}

// Positions count from 0 here and from 1 in the sequences. Going from column 5 to 8 in the same
// row appends CSI 3 C; going to column 0 of row 4 appends CSI 5 H, since a left-out column means
// 1. An unknown cursor column (-1) matches no target and leads to the absolute form.
void FrameEncoder::moveTo(int col, int row, std::string& out) {
  if (row == cursorRow_ && col == cursorCol_) return;
  out.append("\x1b[");
  if (row == cursorRow_ && cursorCol_ >= 0 && col > cursorCol_) {
    // Forward along the row: shorter than naming the place.
    if (col - cursorCol_ > 1) appendNumber(out, static_cast<unsigned>(col - cursorCol_));
    out.push_back('C');
  } else {
    appendNumber(out, static_cast<unsigned>(row + 1));
    if (col > 0) {
      out.push_back(';');
      appendNumber(out, static_cast<unsigned>(col + 1));
    }
    out.push_back('H');
  }
  cursorCol_ = col;
  cursorRow_ = row;
}

void FrameEncoder::writeCell(const TermCell& given, std::string& out, TermColour& fg,
                             TermColour& bg) const {
  TermCell cell = given;
  if (mode_ == ColourMode::Monochrome) {
    // Without colours only light or dark is left, shown by reverse video
    // of the background; the glyph keeps the terminal's own colour, and a
    // full block is a blank of its colour.
    if (cell.glyph == kFullBlockGlyph) cell = TermCell{kBlankGlyph, cell.fg, cell.fg};
    cell.fg = fg;
  }
  // A blank shows no foreground and a full block no background, so those
  // need not be switched for them.
  const bool needFg = cell.glyph != kBlankGlyph && cell.fg != fg;
  const bool needBg = cell.glyph != kFullBlockGlyph && cell.bg != bg;
  if (needFg || needBg) {
    out.append("\x1b[");
    if (needFg) {
      appendColourParams(out, mode_, false, cell.fg);
      fg = cell.fg;
    }
    if (needBg) {
      if (needFg) out.push_back(';');
      appendColourParams(out, mode_, true, cell.bg);
      bg = cell.bg;
    }
    out.push_back('m');
  }
  out.append(glyphUtf8(cell.glyph));
}

void FrameEncoder::encode(const CellPicture& picture, std::string& out) {
  const int cols = terminal_.cols, rows = terminal_.rows;
  const size_t start = out.size();
  if (picture.width != pictureWidth_ || picture.height != pictureHeight_) valid_ = false;
  if (!valid_) {
    // What the terminal shows after a clear: blanks in no colour of ours.
    shown_.assign(static_cast<size_t>(cols * rows), TermCell{kBlankGlyph, kUnknown, kUnknown});
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
    out.append(kSyncBegin);
    out.append(kClear);
    cursorCol_ = cursorRow_ = -1;
    fg_ = bg_ = kUnknown;
    valid_ = true;
  }
  const int offsetCol = std::max(0, (cols - picture.width) / 2);
  const int offsetRow = std::max(0, (rows - picture.height) / 2);
  const int width = std::min(picture.width, cols - offsetCol);
  const int height = std::min(picture.height, rows - offsetRow);
  bool any = out.size() != start;  // a full redraw has begun
  if (!title_.empty() && (!titleSent_ || any)) {
    if (!any) out.append(kSyncBegin), any = true;
    out.append(title_);
    titleSent_ = true;
  }
  if (any && !hint_.empty() && offsetRow + picture.height < rows &&
      offsetCol + static_cast<int>(hint_.size()) <= cols) {
    moveTo(offsetCol, offsetRow + picture.height, out);
    out.append("\x1b[0;2m");
    out.append(hint_);
    out.append("\x1b[0m");
    cursorCol_ = -1;
    fg_ = bg_ = kUnknown;
  }
  for (int y = 0; y < height; ++y) {
    const TermCell* wanted = &picture.at(0, y);
    TermCell* shown = &shown_[static_cast<size_t>((offsetRow + y) * cols + offsetCol)];
    for (int x = 0; x < width; ++x) {
      if (wanted[x] == shown[x]) continue;
      if (!any) {
        out.append(kSyncBegin);
        any = true;
      }
      moveTo(offsetCol + x, offsetRow + y, out);
      writeCell(wanted[x], out, fg_, bg_);
      shown[x] = wanted[x];
      ++cellsWritten_;
      // After the last column the cursor stays put (autowrap is off).
      if (++cursorCol_ >= cols) cursorCol_ = -1;
    }
  }
  if (any) out.append(kSyncEnd);
}

void FrameEncoder::encodeNotice(const std::vector<std::string>& lines, std::string& out) {
  out.append(kSyncBegin);
  out.append(kClear);
  const int cols = std::max(terminal_.cols, 1), rows = std::max(terminal_.rows, 1);
  const std::vector<std::string> shown = wrapped(lines, cols);
  const int count = std::min(static_cast<int>(shown.size()), rows);
  // Three lines on 24 rows give top = 10, so they fill terminal rows 11 to 13. Lines beyond the
  // last row are left out.
  const int top = (rows - count) / 2;
  for (int i = 0; i < count; ++i) {
    const std::string& line = shown[static_cast<size_t>(i)];
    const int length = static_cast<int>(line.size());
    out.append("\x1b[");
    appendNumber(out, static_cast<unsigned>(top + i + 1));
    out.push_back(';');
    appendNumber(out, static_cast<unsigned>((cols - length) / 2 + 1));
    out.push_back('H');
    out.append(line);
  }
  out.append(kSyncEnd);
  // The notice was written without updating shown_, so the next encode must not compare against
  // it.
  valid_ = false;
}

void FrameEncoder::appendPlain(const CellPicture& picture, int maxCols, std::string& out) const {
  const int width = std::min(picture.width, std::max(maxCols, 1));
  for (int y = 0; y < picture.height; ++y) {
    TermColour fg = kUnknown, bg = kUnknown;
    for (int x = 0; x < width; ++x) writeCell(picture.at(x, y), out, fg, bg);
    out.append("\x1b[0m\r\n");
  }
}

}  // namespace pc
