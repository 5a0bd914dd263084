// Reads a PNG that a program wrote, for tests that compare pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, row after row; empty when unreadable
  std::string error;
};

Picture readPng(const std::string& path);

}  // namespace testing_support
