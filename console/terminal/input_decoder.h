// Turns the bytes a terminal sends for the keyboard into the PC's keys.
//
// A pure state machine: bytes in, time passing, keys out. It owns no file
// and no clock, so it can be driven byte by byte in a test. The one thing
// that needs time is the Esc key: a terminal sends the same byte 27 alone
// for Esc and as the start of every escape sequence, so a 27 that is not
// followed by more bytes within a short while is the Esc key.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "console/display.h"
#include "console/utf8.h"

namespace pc {

class InputDecoder {
 public:
  using Time = std::chrono::nanoseconds;
  // How long a started sequence may wait for its next byte.
  static constexpr Time kSequenceTimeout = std::chrono::milliseconds(35);

  // Decodes `bytes`, received at `now`, and hands every complete key to
  // the sink. A sequence may be split across calls.
  void feed(std::string_view bytes, Time now, InputSink& sink);
  // Finishes a sequence that has waited too long: a lone Esc becomes the
  // Esc key, anything else unfinished is dropped.
  void expire(Time now, InputSink& sink);
  // When expire() has work to do, if ever.
  std::optional<Time> deadline() const;

 private:
  enum class State { Ground, Escape, Csi, Ss3, String, StringEscape, Utf8 };

  void take(unsigned char byte, InputSink& sink);
  void ground(unsigned char byte, InputSink& sink);
  void finishCsi(unsigned char final, InputSink& sink);
  void finishSs3(unsigned char final, InputSink& sink);

  State state_ = State::Ground;
  Time last_{};
  // Csi: the parameter bytes seen so far (only the first few matter).
  char params_[8]{};
  int paramCount_ = 0;
  bool paramsOverflow_ = false;
  bool privateParams_ = false;
  // Utf8: the character being read.
  Utf8Decoder utf8_;
};

}  // namespace pc
