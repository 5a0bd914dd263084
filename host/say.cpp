/*
 * Sends text through C stdio: messages as one prefixed line to stderr, output to stdout with a
 * flush.
 */
#include "host/say.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

void say(std::string_view program, std::string_view message) {
  std::string line;
  line.reserve(program.size() + message.size() + 3);
  line.append(program).append(": ").append(message).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

bool writeStandardOutput(std::string_view text, std::string& error) {
  errno = 0;
  const bool written =
      std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
  // A failure that left errno at 0 is reported as EIO.
  if (!written) error = std::strerror(errno ? errno : EIO);
  return written;
}

}  // namespace host
