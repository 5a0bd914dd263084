// The disk side of saved games: reading a file with a bound on its size, and
// replacing a file so that it holds either all of its old contents or all of
// the new ones, never a mixture or a torn half.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace game {

enum class ReadStatus {
  Ok,
  Missing,   // no such file, or nothing that can be opened and read as one
  TooLarge,  // more bytes than the reader was allowed to take
  Failed,    // opened, but reading it went wrong
};

struct FileRead {
  ReadStatus status = ReadStatus::Missing;
  std::string bytes;
};

// Reads at most `maxBytes` bytes of the regular file at `path`. Anything
// that is not a regular file (a directory, a pipe, a device) counts as
// missing, so a stray pipe cannot make the game wait for ever.
FileRead readFileBounded(const std::string& path, std::size_t maxBytes);

// Writes `bytes` to a fresh file beside `path`, flushes it to the disk and
// renames it over `path`. On failure `path` is left as it was, the fresh
// file is removed, and `error` (when given) says what went wrong.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Deletes the file at `path`; false when it could not be removed.
bool removeFile(const std::string& path);

}  // namespace game
