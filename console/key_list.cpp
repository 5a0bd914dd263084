/*
 * Lays a list of keys out as a framed table of character cells, paints that table over a picture,
 * and writes the same list as plain text. Painting first makes an enlarged, dimmed copy of the
 * picture, then asks layoutKeyList for a box on the copy's grid of 8 x 16 cells and draws it on
 * top. The box and the plain text share the word wrapping and the measuring of the key column,
 * each with limits of its own. Nothing is kept between calls.
 */
#include "console/key_list.h"

#include <algorithm>
#include <string_view>

#include "console/font.h"

namespace pc {

namespace {

// Lines of at most `width` characters, broken at blanks; a word longer than
// that is cut.
std::vector<std::string> wrapWords(std::string_view text, size_t width) {
  // `width` must be at least 1, or the loop that cuts a long word would take nothing off it and go
  // on for ever; both callers see to that.
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    // The 1 is the blank between words: at width 8, "save the" just fits and "picture" starts the
    // next line.
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
    // The rest of a cut word starts a line that later words may join: "abcdefghij" at width 4
    // gives "abcd", "efgh", then "ij".
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
  }
  // An empty text still gives one empty line, so a key without a description keeps its row.
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

size_t keyColumnWidth(const KeyList& list, size_t most) {
  size_t width = 0;
  for (const KeyLine& line : list) width = std::max(width, line.key.size());
  return std::min(width, most);
}

constexpr std::string_view kTitle = " Keys ";
constexpr std::string_view kFoot = "Any key closes this list.";

// Box glyphs of code page 437.
constexpr uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
constexpr uint8_t kAcross = 0xC4, kDown = 0xB3;

}  // namespace

uint32_t keyListRgb(KeyListInk ink) {
  switch (ink) {
    case KeyListInk::Frame:
      return 0xAAAAAA;
    case KeyListInk::Title:
    case KeyListInk::Key:
      return 0xFFFF55;
    case KeyListInk::Text:
      break;
  }
  return 0xFFFFFF;
}

KeyListBox layoutKeyList(const KeyList& list, int cols, int rows) {
  KeyListBox box;
  // A frame, a blank column either side, a key column and a gap.
  if (cols < 16 || rows < 5) return box;
  // At most a quarter of the grid, 20 columns of 80, so a long key leaves room for the
  // descriptions; it is cut to fit.
  const size_t keyWidth = keyColumnWidth(list, static_cast<size_t>(cols) / 4);
  size_t widest = kFoot.size();
  for (const KeyLine& line : list) widest = std::max(widest, keyWidth + 2 + line.does.size());
  // A cell of the picture is left either side.
  const size_t inner = std::min(widest, static_cast<size_t>(cols - 6));
  const size_t textWidth = inner > keyWidth + 2 ? inner - keyWidth - 2 : 1;

  struct Row {
    std::string key, text;
  };
  std::vector<Row> body;
  for (const KeyLine& line : list) {
    const std::vector<std::string> parts = wrapWords(line.does, textWidth);
    for (size_t i = 0; i < parts.size(); ++i)
      body.push_back({i == 0 ? line.key.substr(0, keyWidth) : std::string(), parts[i]});
  }
  // The frame's two rows, a blank row and the foot.
  const size_t room = static_cast<size_t>(rows) - 4;
  // The dots take a row too: a grid of 25 rows has room for 21, so a body of 30 shows its first 20
  // and then "...".
  if (body.size() > room) {
    body.resize(room);
    body.back() = {std::string(), "..."};
  }
  box.cols = static_cast<int>(inner) + 4;
  box.rows = static_cast<int>(body.size()) + 4;
  box.left = (cols - box.cols) / 2;
  box.top = (rows - box.rows) / 2;
  box.cells.assign(static_cast<size_t>(box.cols * box.rows), KeyListCell{});
  const auto put = [&](int col, int row, uint8_t glyph, KeyListInk ink) {
    box.cells[static_cast<size_t>(row * box.cols + col)] = KeyListCell{glyph, ink};
  };
  // Text stops before the blank column and the frame at the right. On a grid 16 wide the box is 14
  // wide, so the foot is cut to 10 characters.
  const auto write = [&](int col, int row, std::string_view text, KeyListInk ink) {
    for (size_t i = 0; i < text.size() && col + static_cast<int>(i) < box.cols - 2; ++i)
      put(col + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), ink);
  };
  const int last = box.rows - 1, right = box.cols - 1;
  for (int c = 1; c < right; ++c)
    put(c, 0, kAcross, KeyListInk::Frame), put(c, last, kAcross, KeyListInk::Frame);
  for (int r = 1; r < last; ++r)
    put(0, r, kDown, KeyListInk::Frame), put(right, r, kDown, KeyListInk::Frame);
  put(0, 0, kTopLeft, KeyListInk::Frame);
  put(right, 0, kTopRight, KeyListInk::Frame);
  put(0, last, kBottomLeft, KeyListInk::Frame);
  put(right, last, kBottomRight, KeyListInk::Frame);
  write(2, 0, kTitle, KeyListInk::Title);
  for (size_t i = 0; i < body.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    write(2, row, body[i].key, KeyListInk::Key);
    write(2 + static_cast<int>(keyWidth) + 2, row, body[i].text, KeyListInk::Text);
  }
  write(2, last - 1, kFoot, KeyListInk::Frame);
  return box;
}

void drawKeyListOver(const KeyList& list, const uint32_t* pixels, int width, int height,
                     std::vector<uint32_t>& out, int& outWidth, int& outHeight) {
  // Rounded up, so that the width reaches 640: 320 gives a factor of 2, 500 also gives 2 (1000
  // wide), and 640 or more gives 1.
  const int factor = width <= 0 ? 1 : std::max(1, (640 + width - 1) / width);
  outWidth = width * factor;
  outHeight = height * factor;
  out.resize(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight));
  // Half of the picture's light is left around the box.
  for (int y = 0; y < outHeight; ++y) {
    const uint32_t* from = pixels + static_cast<size_t>(y / factor) * static_cast<size_t>(width);
    uint32_t* to = out.data() + static_cast<size_t>(y) * static_cast<size_t>(outWidth);
    for (int x = 0; x < outWidth; ++x) {
      const uint32_t p = from[x / factor];
      // The mask drops the bits that the shift moved from one channel into the next: 0xFFFFFF
      // becomes 0x7F7F7F.
      to[x] = 0xFF000000u | ((p >> 1) & 0x7F7F7F);
    }
  }
  constexpr int kGlyphWidth = 8, kGlyphHeight = 16;
  // A picture of 640 x 350 has a grid of 80 x 21 and 14 pixel rows to spare, 7 of them above it.
  // Where the grid is too small the box has no cells, and the picture is only dimmed.
  const KeyListBox box = layoutKeyList(list, outWidth / kGlyphWidth, outHeight / kGlyphHeight);
  // The grid's cells start where the picture's border of unused pixels
  // leaves them centred.
  const int x0 = (outWidth % kGlyphWidth) / 2, y0 = (outHeight % kGlyphHeight) / 2;
  const uint32_t paper = 0xFF000000u | kKeyListBackground;
  for (int r = 0; r < box.rows; ++r)
    for (int c = 0; c < box.cols; ++c) {
      const KeyListCell cell = box.at(c, r);
      const uint32_t ink = 0xFF000000u | keyListRgb(cell.ink);
      const auto& glyph = kFont8x16[cell.glyph];
      uint32_t* p =
          out.data() +
          static_cast<size_t>(y0 + (box.top + r) * kGlyphHeight) * static_cast<size_t>(outWidth) +
          x0 + (box.left + c) * kGlyphWidth;
      for (int y = 0; y < kGlyphHeight; ++y, p += outWidth)
        for (int x = 0; x < kGlyphWidth; ++x)
          p[x] = (glyph[static_cast<size_t>(y)] & (0x80 >> x)) ? ink : paper;
    }
}

KeyList withShownKeys(KeyList keys, bool screenshots) {
  // Added after the program's own keys, so these lines are the first to go when the box runs out
  // of rows.
  if (screenshots) keys.push_back({"F12", "save the picture as a numbered PNG file"});
  keys.push_back({"F1", "show these keys over the picture"});
  return keys;
}

std::string keyListText(const KeyList& list, size_t width) {
  const size_t keyWidth = keyColumnWidth(list, 16);
  const size_t indent = 2 + keyWidth + 2;
  std::string text = "Keys:\n";
  for (const KeyLine& line : list) {
    // A longest key of 6 characters makes the indent 10 and leaves 69 of 79 for the text. The text
    // gets at least 20, even if the line then exceeds `width`.
    const std::vector<std::string> parts =
        wrapWords(line.does, width > indent + 20 ? width - indent : 20);
    for (size_t i = 0; i < parts.size(); ++i) {
      std::string key = i == 0 ? line.key : std::string();
      key.resize(keyWidth, ' ');
      text += "  " + key + "  " + parts[i] + '\n';
    }
  }
  return text;
}

}  // namespace pc
