// What a path given on the command line stands for, so that the files of a
// run are told apart however they are named: through links, "./", "..".
#pragma once

#include <string>

namespace host {

// The path a write to `path` opens or makes: a link at its end is followed
// (one whose target does not exist yet too, which a write would create),
// so that the folder that must exist is the target's.
std::string linkTarget(const std::string& path);

// Whether `a` and `b` are one file: the same file or named pipe where one
// exists (its device and inode, through hard and symbolic links alike), or
// the same place once the folders are resolved where neither exists yet.
// A device (a terminal, /dev/null) is never one file with anything: writes
// to it do not replace what it holds. "-" is standard output.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace host
