#include "tests/png_reader.h"

#include <png.h>

namespace testing_support {

Picture readPng(const std::string& path) {
  Picture p;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    p.error = "cannot read " + path + ": " + image.message;
    return p;
  }
  image.format = PNG_FORMAT_RGB;
  p.width = static_cast<int>(image.width);
  p.height = static_cast<int>(image.height);
  p.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p.rgb.data(), 0, nullptr)) {
    p.error = "cannot decode " + path + ": " + image.message;
    p.rgb.clear();
  }
  return p;
}

}  // namespace testing_support
