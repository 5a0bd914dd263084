/*
 * Saves and loads pictures as packed 8-bit RGB, three bytes a pixel with no padding between rows.
 * Writing uses libpng's row-by-row interface, whose errors jump back into the function, while
 * reading uses its simplified interface, which returns a status. Both report failure as false with
 * a reason in `error`.
 */
#include "host/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host::png {

// The caller must supply at least width * height * 3 bytes, since the size of `rgb` is not checked
// against the dimensions.
bool write(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
           std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = "out of memory";
    return false;
  }
  // libpng reports an error by jumping back here, so this must stand before the first call that
  // writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    error = path + ": the PNG could not be written";
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes what stdio still buffers, so a full disk may show only now.
  if (std::fclose(file) != 0) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

bool read(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgb,
          std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = "cannot read " + path + ": " + image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  // For RGB this is width * height * 3, so a 2 by 2 picture needs 12 bytes.
  rgb.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows. On failure the pixels are cleared, but width and
  // height keep the values from the header.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = "cannot decode " + path + ": " + image.message;
    rgb.clear();
    return false;
  }
  return true;
}
}  // namespace host::png
