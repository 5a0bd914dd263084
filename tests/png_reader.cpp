#include "tests/png_reader.h"

#include "host/screenshot.h"

namespace testing_support {

Picture readPng(const std::string& path) {
  Picture p;
  if (!host::readPng(path, p.width, p.height, p.rgb, p.error)) p.rgb.clear();
  return p;
}

}  // namespace testing_support
