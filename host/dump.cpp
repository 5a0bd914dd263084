/*
 * Turns a screen model into text in two ways and reads one of them back. A dump goes mode and
 * size, cursor, the palette in mode 0 only, then the cells row by row; the reader takes the lines
 * in that same order, so writer and reader must change together. The reader eats its text from the
 * front through two small helpers and fills a model of its own, which replaces the caller's only
 * once the whole text has passed. The plain text view drops colours and cannot be read back.
 */
#include "host/dump.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "console/cp437.h"
#include "console/palette.h"
#include "console/utf8.h"

namespace host {

namespace {

// Cuts the next line (without its end) off the front of `text`.
bool nextLine(std::string_view& text, std::string_view& line) {
  if (text.empty()) return false;
  // A last line without its line end still counts: find gives npos, substr then takes the rest,
  // and the text is emptied.
  const size_t end = text.find('\n');
  line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return true;
}

// Reads "word" then " name=N" for each name, and nothing more.
bool readFields(std::string_view line, std::string_view word,
                std::initializer_list<std::pair<std::string_view, int*>> fields) {
  if (line.substr(0, word.size()) != word) return false;
  line.remove_prefix(word.size());
  for (auto [name, value] : fields) {
    // The length is tested first, so the indexes after it stay inside the line. The 2 is the blank
    // and the '=': for " cols=80" six characters go and "80" is left.
    if (line.size() < name.size() + 2 || line[0] != ' ' || line.substr(1, name.size()) != name ||
        line[name.size() + 1] != '=')
      return false;
    line.remove_prefix(name.size() + 2);
    // Parsing stops at the first character that is no digit, which must be the blank before the
    // next name or the line's end. A number too big for an int is refused.
    const auto [stop, fault] = std::from_chars(line.data(), line.data() + line.size(), *value);
    if (fault != std::errc{}) return false;
    line.remove_prefix(static_cast<size_t>(stop - line.data()));
  }
  return line.empty();
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string screenDump(const pc::ScreenModel& screen) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "screen mode=" + std::to_string(screen.mode) +
                    " cols=" + std::to_string(screen.cols) +
                    " rows=" + std::to_string(screen.rows) + "\n";
  out += "cursor row=" + std::to_string(screen.cursorRow) +
         " col=" + std::to_string(screen.cursorCol) + "\n";
  if (screen.mode == 0) {
    out += "palette";
    for (uint8_t c : screen.attributePalette) {
      out += ' ';
      // to_string writes the number; appending the uint8_t itself would add a raw character.
      out += std::to_string(c);
    }
    out += "\n";
  }
  out.reserve(out.size() + static_cast<size_t>(screen.rows * (screen.cols * 4 + 1)));
  for (int row = 1; row <= screen.rows; ++row) {
    for (int col = 1; col <= screen.cols; ++col) {
      const pc::Cell c = screen.at(row, col);
      // Glyph first, then attribute, high digit first: glyph 0x41 with attribute 0x07 gives
      // "4107".
      out += kHex[c.glyph >> 4];
      out += kHex[c.glyph & 15];
      out += kHex[c.attr >> 4];
      out += kHex[c.attr & 15];
    }
    out += '\n';
  }
  return out;
}

std::string screenText(const pc::ScreenModel& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows; ++row) {
    std::string line;
    size_t kept = 0;  // the length up to the last glyph that is not blank
    for (int col = 1; col <= screen.cols; ++col) {
      const uint8_t glyph = screen.at(row, col).glyph;
      // Codes 0 and 255 draw nothing, as the blank does.
      const char32_t c = glyph == 0 || glyph == 255 ? U' ' : pc::cp437ToUnicode(glyph);
      pc::appendUtf8(line, c);
      // Counted in bytes, not columns, since a glyph may take several: a full block followed by
      // blanks keeps 3.
      if (c != U' ') kept = line.size();
    }
    line.resize(kept);
    text += line + "\n";
  }
  return text;
}

bool readScreenDump(std::string_view text, pc::ScreenModel& screen, std::string& error) {
  pc::ScreenModel s;
  std::string_view line;
  if (!nextLine(text, line) ||
      !readFields(line, "screen", {{"mode", &s.mode}, {"cols", &s.cols}, {"rows", &s.rows}}) ||
      (s.mode != 0 && s.mode != 13) || s.cols < 1 || s.cols > 255 || s.rows < 1 || s.rows > 255) {
    error = "the first line is not \"screen mode=M cols=C rows=R\"";
    return false;
  }
  if (!nextLine(text, line) ||
      !readFields(line, "cursor", {{"row", &s.cursorRow}, {"col", &s.cursorCol}})) {
    error = "the second line is not \"cursor row=R col=C\"";
    return false;
  }
  if (s.mode == 0) {
    s.dac = pc::textModeDac();
    bool read = nextLine(text, line) && line.substr(0, 7) == "palette";
    if (read) line.remove_prefix(7);
    for (uint8_t& entry : s.attributePalette) {
      int value = -1;
      if (!read || line.substr(0, 1) != " ") {
        read = false;
        break;
      }
      line.remove_prefix(1);
      const auto [stop, fault] = std::from_chars(line.data(), line.data() + line.size(), value);
      // A failed entry ends the loop on the next pass, or is caught after it when it was the
      // sixteenth.
      read = fault == std::errc{} && value >= 0 && value <= 63;
      line.remove_prefix(static_cast<size_t>(stop - line.data()));
      entry = static_cast<uint8_t>(value);
    }
    if (!read || !line.empty()) {
      error = "the third line is not \"palette\" and 16 colours 0-63";
      return false;
    }
  } else {
    s.dac = pc::vgaDefaultDac();
    s.frame.assign(pc::ScreenModel::kFrameWidth * pc::ScreenModel::kFrameHeight, 0);
  }
  s.cells.assign(static_cast<size_t>(s.cols * s.rows), pc::Cell{});
  for (int row = 1; row <= s.rows; ++row) {
    // The exact length keeps every index below inside the line; 80 columns need 320 digits, and
    // column 2 reads characters 4 to 7.
    if (!nextLine(text, line) || line.size() != static_cast<size_t>(s.cols) * 4) {
      error = "screen row " + std::to_string(row) + " is not " + std::to_string(s.cols * 4) +
              " hex digits";
      return false;
    }
    for (int col = 1; col <= s.cols; ++col) {
      int digits[4];
      for (int i = 0; i < 4; ++i) digits[i] = hexDigit(line[static_cast<size_t>(col - 1) * 4 + i]);
      if (digits[0] < 0 || digits[1] < 0 || digits[2] < 0 || digits[3] < 0) {
        error = "screen row " + std::to_string(row) + " holds other than lower-case hex digits";
        return false;
      }
      s.at(row, col) = pc::Cell{static_cast<uint8_t>(digits[0] * 16 + digits[1]),
                                static_cast<uint8_t>(digits[2] * 16 + digits[3])};
    }
  }
  // The last row's own line end is already eaten here, so even one blank line more is refused.
  if (!text.empty()) {
    error = "there is more after the last screen row";
    return false;
  }
  screen = std::move(s);
  return true;
}

}  // namespace host
