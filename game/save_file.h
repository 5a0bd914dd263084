// The disk side of saved games: reading a file with a bound on its size, and
// replacing a file so that it holds either all of its old contents or all of
// the new ones, never a mixture or a torn half.
#pragma once

#include <cstddef>
#include <optional>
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
// renames it over `path`. The new file keeps the permissions (and, where
// allowed, the owner) of the file it replaces. On failure `path` is left as
// it was, the fresh file is removed, and `error` (when given) says what went
// wrong.
//
// The fresh file is named ".NAME.sav.PID.N.tmp" (PID the writing process).
// A writer killed half-way leaves such a file behind, so each call first
// removes those of the folder whose writer is gone: only regular files of
// this user with exactly that form of name, untouched for a minute, and
// never one whose process still runs.
bool replaceFile(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Removes the left-over temporaries described above from a folder.
void removeStaleTemporaries(const std::string& directory);
// The writing process of a temporary's file name, or nothing for any other
// name.
std::optional<long> temporaryWriter(std::string_view fileName);

enum class RemoveStatus {
  Removed,
  Missing,  // nothing there (someone else took it first)
  Refused,  // it is there but cannot be removed (a read-only folder)
};

// Deletes the file at `path`.
RemoveStatus removeFile(const std::string& path);

}  // namespace game
