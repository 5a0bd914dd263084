#include "console/key_help.h"

#include <algorithm>
#include <string_view>

#include "console/font.h"

namespace pc {

namespace {

bool isF1(Key key) {
  return key.isExtended() && key.scan == keys::kScanF1;
}

// Breaks `text` into lines of at most `width` characters at blanks; its own
// line ends count as blanks, and an empty line stays one.
std::vector<std::string> wrap(std::string_view text, size_t width) {
  std::vector<std::string> lines;
  std::string line;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(" \n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(start, end - start);
    while (word.size() > width) {  // a word longer than the box is cut
      if (!line.empty()) lines.push_back(line), line.clear();
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(line), line.clear();
    if (!word.empty()) line += (line.empty() ? "" : " ") + std::string(word);
    if (end + 1 < text.size() && text[end] == '\n' && text[end + 1] == '\n') {
      lines.push_back(line), lines.emplace_back(), line.clear();
      ++end;
    }
    start = end + 1;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

ScreenModel withKeyList(const ScreenModel& screen, const std::string& text) {
  ScreenModel out = screen;
  const int width = std::min(out.cols - 2, 64);
  std::vector<std::string> lines = wrap(text, static_cast<size_t>(width - 4));
  lines.insert(lines.begin(), "");
  lines.push_back("");
  lines.push_back("Any key closes this list.");
  const int height = std::min(static_cast<int>(lines.size()) + 2, out.rows);
  const int top = (out.rows - height) / 2 + 1, left = (out.cols - width) / 2 + 1;
  // Black on light grey in text mode; in mode 13 (no background) white.
  const uint8_t attr = out.mode == 13 ? 15 : 0x70;
  const auto put = [&](int row, int col, uint8_t glyph) {
    out.at(row, col) = Cell{glyph, attr};
    if (out.mode != 13 || out.frame.empty()) return;
    const auto& bits = kFont8x8[glyph];
    uint8_t* p = out.frame.data() + ((row - 1) * 8) * ScreenModel::kFrameWidth + (col - 1) * 8;
    for (int y = 0; y < 8; ++y, p += ScreenModel::kFrameWidth)
      for (int x = 0; x < 8; ++x) p[x] = (bits[static_cast<size_t>(y)] & (0x80 >> x)) ? attr : 0;
  };
  for (int r = 0; r < height; ++r) {
    const int row = top + r;
    const bool edge = r == 0 || r == height - 1;
    for (int c = 0; c < width; ++c) {
      uint8_t glyph = 32;
      if (edge) {
        glyph = c == 0 ? (r == 0 ? 0xDA : 0xC0) : c == width - 1 ? (r == 0 ? 0xBF : 0xD9) : 0xC4;
      } else if (c == 0 || c == width - 1) {
        glyph = 0xB3;
      }
      put(row, left + c, glyph);
    }
    const std::string line = r == 0 ? std::string(" Keys ")
                             : edge ? std::string()
                                    : lines[static_cast<size_t>(r - 1)];
    const int from = left + 2;
    for (size_t i = 0; i < line.size() && from + static_cast<int>(i) < left + width - 1; ++i)
      put(row, from + static_cast<int>(i), static_cast<uint8_t>(line[i]));
  }
  return out;
}

// Takes F1 and the key that closes the list out of what reaches the program.
class KeyHelp::Filter final : public InputSink {
 public:
  Filter(KeyHelp& help, InputSink& sink) : help_(help), sink_(sink) {}
  void keyPressed(Key key) override {
    if (help_.shown_) {
      help_.show(false);
    } else if (isF1(key)) {
      help_.show(true);
    } else {
      sink_.keyPressed(key);
    }
  }
  void breakPressed() override {
    if (help_.shown_) help_.show(false);
    sink_.breakPressed();
  }
  void closeRequested() override { sink_.closeRequested(); }
  void hungUp() override { sink_.hungUp(); }

 private:
  KeyHelp& help_;
  InputSink& sink_;
};

KeyHelp::KeyHelp(Display& inner, std::string text)
    : ForwardingDisplay(inner), text_(std::move(text)) {
  inner.setHint("F1: keys");
}

void KeyHelp::present(const ScreenModel& screen) {
  last_ = screen;  // kept, so that F1 can show the list over it at once
  if (!shown_) {
    inner().present(screen);
    return;
  }
  overlaid_ = withKeyList(screen, text_);
  inner().present(overlaid_);
}

void KeyHelp::show(bool on) {
  shown_ = on;
  if (!last_) return;
  if (on) {
    overlaid_ = withKeyList(*last_, text_);
    inner().present(overlaid_);
  } else {
    inner().present(*last_);
  }
}

void KeyHelp::waitEvents(InputSink& sink, std::optional<std::chrono::nanoseconds> timeout) {
  Filter filter(*this, sink);
  inner().waitEvents(filter, timeout);
}

}  // namespace pc
