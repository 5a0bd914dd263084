// The 40 x 25 screen that a program's --dump shows, read back cell by cell
// for whole-program tests.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/numeric.h"
#include "host/dump.h"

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

// The screen of a dump, through the host's own reader; a text that is not a
// whole dump of a 40-column screen reads as no rows at all.
inline DumpScreen readDumpScreen(const std::string& dump) {
  DumpScreen screen;
  pc::ScreenModel model;
  std::string error;
  if (!host::readScreenDump(dump, model, error) || model.cols != 40) return screen;
  screen.rowsRead = std::min(model.rows, 25);
  for (int r = 1; r <= screen.rowsRead; ++r)
    for (int c = 1; c <= 40; ++c) screen.cells[r][c] = {model.at(r, c).glyph, model.at(r, c).attr};
  return screen;
}

}  // namespace testing_support
