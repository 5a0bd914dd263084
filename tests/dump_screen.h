// The 40 x 25 screen that a program's --dump shows, read back cell by cell
// for whole-program tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "console/numeric.h"

namespace testing_support {

struct DumpScreen {
  // cells[row][col] = {glyph, colour}, both from 1; blank where the dump
  // had no row.
  std::vector<std::vector<std::pair<int, int>>> cells =
      std::vector<std::vector<std::pair<int, int>>>(26,
                                                    std::vector<std::pair<int, int>>(41, {32, 0}));
  // How many rows of cells the dump held; a whole screen has 25.
  int rowsRead = 0;

  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= 40; ++c) s += static_cast<char>(cells[r][c].first);
    return pc::rtrim(s);
  }
  int glyph(int r, int c) const { return cells[r][c].first; }
  int colour(int r, int c) const { return cells[r][c].second; }
  bool shows(const std::string& text) const {
    for (int r = 1; r <= 25; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }
};

// The rows of cells are the dump's lines of 160 hex digits (glyph and colour
// of 40 cells), in order; the other lines (mode, cursor, palette) are passed
// over.
inline DumpScreen readDumpScreen(const std::string& dump) {
  DumpScreen screen;
  size_t start = 0;
  while (start < dump.size() && screen.rowsRead < 25) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    const std::string line = dump.substr(start, end - start);
    start = end + 1;
    if (line.size() != 160 || line.find_first_not_of("0123456789abcdef") != std::string::npos)
      continue;
    const int row = ++screen.rowsRead;
    for (int c = 0; c < 40; ++c) {
      const int glyph = std::stoi(line.substr(static_cast<size_t>(c) * 4, 2), nullptr, 16);
      const int colour = std::stoi(line.substr(static_cast<size_t>(c) * 4 + 2, 2), nullptr, 16);
      screen.cells[row][c + 1] = {glyph, colour};
    }
  }
  return screen;
}

}  // namespace testing_support
