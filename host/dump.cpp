#include "host/dump.h"

namespace host {

std::string screenDump(const pc::ScreenModel& screen) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "screen mode=" + std::to_string(screen.mode) +
                    " cols=" + std::to_string(screen.cols) +
                    " rows=" + std::to_string(screen.rows) + "\n";
  out += "cursor row=" + std::to_string(screen.cursorRow) +
         " col=" + std::to_string(screen.cursorCol) + "\n";
  if (screen.mode == 0) {
    out += "palette";
    for (uint8_t c : screen.attributePalette) out += " " + std::to_string(c);
    out += "\n";
  }
  out.reserve(out.size() + static_cast<size_t>(screen.rows * (screen.cols * 4 + 1)));
  for (int row = 1; row <= screen.rows; ++row) {
    for (int col = 1; col <= screen.cols; ++col) {
      const pc::Cell c = screen.at(row, col);
      out += kHex[c.glyph >> 4];
      out += kHex[c.glyph & 15];
      out += kHex[c.attr >> 4];
      out += kHex[c.attr & 15];
    }
    out += '\n';
  }
  return out;
}

}  // namespace host
