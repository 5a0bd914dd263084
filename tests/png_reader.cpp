/*
 * Passes the path to the host's PNG decoder and drops partial pixels on failure.
 */
#include "tests/png_reader.h"

#include "host/png_file.h"

namespace testing_support {

Picture readPng(const std::string& path) {
  Picture p;
  if (!host::png::read(path, p.width, p.height, p.rgb, p.error)) p.rgb.clear();
  return p;
}

}  // namespace testing_support
