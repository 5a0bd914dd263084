// The key scripts of a run: the one read from a file, a pipe or a device as
// it is used (`KeyFile`: a small buffer at a time, so that memory stays the
// same whatever the script's size (even /dev/zero), and a fault is found
// when its byte is read), and the recording written as the run goes
// (`KeyRecording`).
#pragma once

#include <memory>
#include <string>

#include "console/key_script.h"
#include "console/key_source.h"

namespace host {

class KeyFile final : public pc::KeySource {
 public:
  // Opens the script without waiting for a pipe's writer; nothing, with
  // `error` set, when it cannot be opened.
  static std::unique_ptr<KeyFile> open(const std::string& path, std::string& error);
  ~KeyFile() override;
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;

  std::optional<pc::ScriptKey> next() override;
  bool waiting() const override { return !ended_ && !broken(); }
  void wait(std::chrono::nanoseconds most) override;
  bool broken() const override { return parser_.error().has_value() || !readError_.empty(); }

  // Reads up to the first key (waiting for it as long as it takes), so that
  // the seed directive is known before the run. The key is kept for next().
  void readHead();
  const std::optional<double>& seed() const { return parser_.seed(); }
  // "FILE:LINE:COLUMN: what is wrong", once broken.
  std::string fault() const;

  static constexpr size_t kBufferSize = 64 * 1024;

 private:
  KeyFile(int fd, std::string path, bool pipe);
  // Takes in what can be read now; false when nothing came.
  bool fill();

  int fd_;
  std::string path_;
  bool pipe_;  // a pipe, a terminal, a socket: read only when poll says so
  // Left unfilled: only what a read puts in it is ever touched, so a short
  // script costs a page, not the whole buffer.
  std::unique_ptr<char[]> buffer_;
  size_t start_ = 0, end_ = 0;
  bool dry_ = false;  // the last look found nothing; wait() looks again
  bool ended_ = false;
  std::string readError_;
  pc::KeyScriptParser parser_;
  std::optional<pc::ScriptKey> held_;
};

// The recording of a run, written piece by piece (a key's text, the seed
// directive) as the run goes, each piece whole or not at all: a write that
// fails (a full disk, a pipe whose reader has gone) takes back what it
// wrote of its piece and ends the recording there, so that the file
// replays up to its last whole key. A broken pipe never ends the process.
class KeyRecording {
 public:
  // Opens the file for writing, waiting for a named pipe's reader as a
  // write would, but leaves what it holds: nothing is lost by a run that
  // never begins. Nothing, with `error` set, when it cannot be opened.
  static std::unique_ptr<KeyRecording> open(const std::string& path, std::string& error);
  ~KeyRecording();
  KeyRecording(const KeyRecording&) = delete;
  KeyRecording& operator=(const KeyRecording&) = delete;

  // The run has begun: an existing file's old contents go now. A file the
  // recording made is removed again when the run never begins.
  void begin();
  void write(std::string_view piece);
  // Closes the file; false when a write failed, with the first failure in
  // `error` ("FILE: reason").
  bool close(std::string& error);

 private:
  KeyRecording(int fd, std::string path, std::string target, bool made);
  void fail(int error);

  int fd_;
  std::string path_;    // as given, for the messages
  std::string target_;  // where a link leads
  bool made_;           // the file did not exist before
  bool begun_ = false;
  bool file_;        // a plain file: a piece cut short is taken back
  off_t whole_ = 0;  // the length up to the last whole piece
  std::string failure_;
};

}  // namespace host
