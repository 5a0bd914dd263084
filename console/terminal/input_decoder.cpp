#include "console/terminal/input_decoder.h"

#include "console/cp437.h"
#include "console/keys.h"

namespace pc {

namespace {

constexpr unsigned char kEscByte = 27;

using keys::kScanDelete, keys::kScanEnd, keys::kScanF1, keys::kScanF11, keys::kScanHome,
    keys::kScanInsert, keys::kScanPageDown, keys::kScanPageUp;

// Serves both CSI and SS3 sequences: ESC [ A and ESC O A are both Up.
std::optional<Key> letterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return keys::kUp;
    case 'B':
      return keys::kDown;
    case 'C':
      return keys::kRight;
    case 'D':
      return keys::kLeft;
    case 'H':
      return Key::extended(kScanHome);
    case 'F':
      return Key::extended(kScanEnd);
    default:
      return std::nullopt;
  }
}

// The keys sent as CSI <number> ~.
std::optional<Key> tildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return Key::extended(kScanHome);
    case 2:
      return Key::extended(kScanInsert);
    case 3:
      return Key::extended(kScanDelete);
    case 4:
    case 8:
      return Key::extended(kScanEnd);
    case 5:
      return Key::extended(kScanPageUp);
    case 6:
      return Key::extended(kScanPageDown);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return Key::extended(static_cast<uint8_t>(kScanF1 + number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // The numbers skip 16, so 17 carries on with the sixth function key: 59 + 5 = 64, and 21
      // gives 68.
      return Key::extended(static_cast<uint8_t>(kScanF1 + 5 + number - 17));
    case 23:
    case 24:
      // The PC's codes for F11 and F12 do not follow F10's 68; they are 133 and 134.
      return Key::extended(static_cast<uint8_t>(kScanF11 + number - 23));
    default:
      return std::nullopt;
  }
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, Time now, InputSink& sink) {
  // Bytes that arrive after the sequence timed out do not continue it.
  expire(now, sink);
  for (char c : bytes) take(static_cast<unsigned char>(c), sink);
  // The timeout counts from the latest feed, so a slow sequence stays open as long as each gap is
  // shorter than kSequenceTimeout.
  last_ = now;
}

std::optional<InputDecoder::Time> InputDecoder::deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return last_ + kSequenceTimeout;
}

// Only a lone Esc becomes a key. Any other unfinished sequence or character is dropped silently.
void InputDecoder::expire(Time now, InputSink& sink) {
  if (state_ == State::Ground || now < last_ + kSequenceTimeout) return;
  if (state_ == State::Escape) sink.keyPressed(Key::ordinary(keys::kEsc));
  state_ = State::Ground;
}

void InputDecoder::take(unsigned char byte, InputSink& sink) {
  switch (state_) {
    case State::Ground:
      ground(byte, sink);
      return;

    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        paramCount_ = 0;
        paramsOverflow_ = false;
        privateParams_ = false;
      } else if (byte == 'O') {
        state_ = State::Ss3;
      } else if (byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X') {
        state_ = State::String;  // a terminal's report: swallowed whole
      } else if (byte == kEscByte) {
        // Esc pressed twice: the first one is complete.
        sink.keyPressed(Key::ordinary(keys::kEsc));
      } else if (byte >= 0x20 && byte < 0x7F) {
        state_ = State::Ground;  // Alt with a key: the PC has no such code here
      } else {
        sink.keyPressed(Key::ordinary(keys::kEsc));
        state_ = State::Ground;
        ground(byte, sink);
      }
      return;

    case State::Csi:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Ground;
        finishCsi(byte, sink);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (byte >= 0x3C) privateParams_ = true;  // < = > ?: not a key
        if (paramCount_ < static_cast<int>(sizeof params_)) {
          params_[paramCount_++] = static_cast<char>(byte);
        } else {
          paramsOverflow_ = true;
        }
      } else {
        // Not part of a sequence: the sequence was cut; start afresh.
        state_ = State::Ground;
        ground(byte, sink);
      }
      return;

    case State::Ss3:
      state_ = State::Ground;
      if (byte >= 0x40 && byte <= 0x7E) {
        finishSs3(byte, sink);
      } else {
        ground(byte, sink);
      }
      return;

    case State::String:
      if (byte == 7) state_ = State::Ground;
      if (byte == kEscByte) state_ = State::StringEscape;
      return;

    case State::StringEscape:
      state_ = byte == '\\' ? State::Ground : State::String;
      return;

    case State::Utf8:
      switch (utf8_.feed(byte)) {
        case Utf8Decoder::Step::More:
          return;
        case Utf8Decoder::Step::Char:
          state_ = State::Ground;
          if (auto code = unicodeToCp437(utf8_.character()); code && *code != 0)
            sink.keyPressed(Key::ordinary(*code));
          return;
        case Utf8Decoder::Step::Invalid:
          state_ = State::Ground;
          return;
        case Utf8Decoder::Step::Broken:
          // A broken character is dropped; the byte starts something new
          // (an escape, the next key), so no key after it is lost.
          state_ = State::Ground;
          ground(byte, sink);
          return;
      }
      return;
  }
}

void InputDecoder::ground(unsigned char byte, InputSink& sink) {
  if (byte == kEscByte) {
    state_ = State::Escape;
  } else if (byte == 3) {
    sink.breakPressed();
  } else if (byte == 127 || byte == 8) {
    sink.keyPressed(Key::ordinary(keys::kBackspace));
  } else if (byte == 13 || byte == 10) {
    sink.keyPressed(Key::ordinary(keys::kEnter));
  } else if (byte == 0) {
    // Ctrl+Space: no ordinary code; dropped.
  } else if (byte < 0x80) {
    sink.keyPressed(Key::ordinary(byte));
  } else {
    // A character cut short by a timeout is forgotten: this byte starts anew.
    utf8_.reset();
    // A byte that cannot start a character is dropped.
    if (utf8_.feed(byte) == Utf8Decoder::Step::More) state_ = State::Utf8;
  }
}

void InputDecoder::finishCsi(unsigned char final, InputSink& sink) {
  // Private sequences are a terminal's replies, and an overflowed one has lost part of its
  // parameters.
  if (privateParams_ || paramsOverflow_) return;
  // Only the first parameter names the key; a second one carries the
  // modifiers (Shift, Ctrl), which the PC's codes here do not tell apart.
  int first = 0;
  bool any = false;
  // Stops at the first byte that is not a digit: "15;5" with a final ~ gives 15, hence code 59 + 4
  // = 63. A letter key ignores the number, so "1;5" with a final A is plain Up.
  for (int i = 0; i < paramCount_ && params_[i] >= '0' && params_[i] <= '9'; ++i) {
    first = first * 10 + (params_[i] - '0');
    any = true;
  }
  std::optional<Key> key;
  if (final == '~') {
    if (any) key = tildeKey(first);
  } else {
    key = letterKey(final);
  }
  if (key) sink.keyPressed(*key);
}

void InputDecoder::finishSs3(unsigned char final, InputSink& sink) {
  if (final >= 'P' && final <= 'S') {
    // P to S are the first four function keys: R gives 59 + 2 = 61, the same code as CSI 13 ~.
    sink.keyPressed(Key::extended(static_cast<uint8_t>(kScanF1 + (final - 'P'))));
  } else if (final == 'M') {
    sink.keyPressed(Key::ordinary(keys::kEnter));  // keypad Enter
  } else if (auto key = letterKey(final)) {
    sink.keyPressed(*key);
  }
}

}  // namespace pc
