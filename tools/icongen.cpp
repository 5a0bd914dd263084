// Makes a program's icon from a screenshot of it: a square cut out of the
// picture, scaled to the icon's size. Each icon pixel is the average of the
// picture area it covers, so a larger square is shrunk smoothly and a
// smaller one is enlarged with its pixels kept sharp.
//   icongen PICTURE.png X Y SIDE SIZE ICON.png
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "host/png_file.h"

namespace {

struct Share {
  int pixel;
  double weight;
};

// The picture pixels (from `first`, `side` of them) that icon pixel `at` of
// `size` covers along one axis, each with the part of it that is covered.
std::vector<Share> coverage(int first, int side, int size, int at) {
  const double scale = static_cast<double>(side) / size;
  const double from = at * scale, to = (at + 1) * scale;
  std::vector<Share> shares;
  for (int i = static_cast<int>(std::floor(from)); i < static_cast<int>(std::ceil(to)); ++i) {
    const double covered = std::min(to, i + 1.0) - std::max(from, static_cast<double>(i));
    if (covered > 0) shares.push_back({first + i, covered / scale});
  }
  return shares;
}

bool parseCount(const char* text, int& value) {
  char* end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || parsed < 0 || parsed > 100000) return false;
  value = static_cast<int>(parsed);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int x = 0, y = 0, side = 0, size = 0;
  if (argc != 7 || !parseCount(argv[2], x) || !parseCount(argv[3], y) ||
      !parseCount(argv[4], side) || !parseCount(argv[5], size) || side == 0 || size == 0) {
    std::cerr << "usage: icongen PICTURE.png X Y SIDE SIZE ICON.png\n";
    return 2;
  }
  int width = 0, height = 0;
  std::vector<uint8_t> picture;
  std::string error;
  if (!host::png::read(argv[1], width, height, picture, error)) {
    std::cerr << "icongen: " << error << "\n";
    return 1;
  }
  if (x + side > width || y + side > height) {
    std::cerr << "icongen: the square " << side << " at " << x << "," << y << " is not inside the "
              << width << " x " << height << " picture " << argv[1] << "\n";
    return 1;
  }
  std::vector<std::vector<Share>> columns;
  columns.reserve(static_cast<size_t>(size));
  for (int column = 0; column < size; ++column) columns.push_back(coverage(x, side, size, column));
  std::vector<uint8_t> icon(static_cast<size_t>(size) * size * 3);
  for (int row = 0; row < size; ++row) {
    const std::vector<Share> down = coverage(y, side, size, row);
    for (int column = 0; column < size; ++column) {
      double sum[3] = {0, 0, 0};
      for (const Share& v : down)
        for (const Share& h : columns[column])
          for (int c = 0; c < 3; ++c)
            sum[c] += v.weight * h.weight *
                      picture[(static_cast<size_t>(v.pixel) * width + h.pixel) * 3 + c];
      for (int c = 0; c < 3; ++c)
        icon[(static_cast<size_t>(row) * size + column) * 3 + c] =
            static_cast<uint8_t>(std::lround(std::min(255.0, sum[c])));
    }
  }
  if (!host::png::write(argv[6], size, size, icon, error)) {
    std::cerr << "icongen: " << error << "\n";
    return 1;
  }
  return 0;
}
