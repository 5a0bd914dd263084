/*
 * Feeds raw byte strings to the input decoder and compares what reaches a sink with the expected
 * events. Expected and delivered keys go through the same text form, so comparing two string
 * vectors checks kind, order and count at once. The decoder keeps an unfinished sequence between
 * calls, and the time is an argument of feed and expire, so the tests reach a timeout without
 * sleeping.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/terminal/input_decoder.h"

namespace {

using namespace std::chrono_literals;
using pc::InputDecoder;
using pc::Key;

// The comma keeps pairs apart: code 1 with scan 23 gives "k1,23", code 12 with scan 3 gives
// "k12,3".
std::string key(Key k) {
  std::string text(1, 'k');
  text += std::to_string(k.code);
  text += ',';
  text += std::to_string(k.scan);
  return text;
}

// Records what the decoder delivered, as text: "k<code>,<scan>" per key,
// "B" for the break, "C" for a close.
struct Recorder final : pc::InputSink {
  std::vector<std::string> events;
  void keyPressed(Key k) override { events.push_back(key(k)); }
  void breakPressed() override { events.push_back("B"); }
  void closeRequested() override { events.push_back("C"); }
};

std::string ordinary(int code) {
  return key(Key::ordinary(static_cast<uint8_t>(code)));
}

const InputDecoder::Time kStart = 1s;

// The whole string arrives as one read at one time, so no timeout can fall inside it. A new
// decoder per call keeps a cut sequence from leaking into the next case.
std::vector<std::string> decode(const std::string& bytes) {
  InputDecoder decoder;
  Recorder sink;
  decoder.feed(bytes, kStart, sink);
  // Let any sequence still open run out.
  decoder.expire(kStart + 1s, sink);
  return sink.events;
}

struct Case {
  const char* name;
  // Built from a literal, so it would end at the first zero byte; a case cannot hold one.
  std::string bytes;
  std::vector<std::string> keys;
};

// A byte that cannot continue a character is handled afresh: in "\xc3z" the lead byte is dropped
// and z still arrives as a key.
TEST(TerminalInput, DecodesBytesIntoPcKeys) {
  const std::vector<Case> cases = {
      {"letters and digits", "aZ7 ", {ordinary('a'), ordinary('Z'), ordinary('7'), ordinary(' ')}},
      {"normal-mode arrows",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {key(pc::keys::kUp), key(pc::keys::kDown), key(pc::keys::kRight), key(pc::keys::kLeft)}},
      {"application-mode arrows",
       "\x1bOA\x1bOB\x1bOC\x1bOD",
       {key(pc::keys::kUp), key(pc::keys::kDown), key(pc::keys::kRight), key(pc::keys::kLeft)}},
      {"arrow with modifiers", "\x1b[1;5C", {key(pc::keys::kRight)}},
      {"Home, End, Delete, PageDown",
       "\x1b[H\x1bOF\x1b[3~\x1b[6~",
       {key(Key::extended(71)), key(Key::extended(79)), key(Key::extended(83)),
        key(Key::extended(81))}},
      {"F1 and F5", "\x1bOP\x1b[15~", {key(Key::extended(59)), key(Key::extended(63))}},
      {"Backspace as 127 and as 8", "\x7f\x08", {ordinary(8), ordinary(8)}},
      {"Enter as 13 and as 10", "\r\n", {ordinary(13), ordinary(13)}},
      {"Tab and Ctrl+A pass through", "\t\x01", {ordinary(9), ordinary(1)}},
      {"Ctrl+C is the break", "x\x03y", {ordinary('x'), "B", ordinary('y')}},
      {"unknown sequences are swallowed", "\x1b[99~\x1b[?1;2c\x1b[<0;3;4Mq\x1bOz", {ordinary('q')}},
      {"a terminal report is swallowed",
       "\x1b]11;rgb:0000/0000/0000\x1b\\a\x1b]0;t\x07"
       "b",
       {ordinary('a'), ordinary('b')}},
      {"Alt with a letter is swallowed", "\x1bxy", {ordinary('y')}},
      {"Esc twice", "\x1b\x1b", {ordinary(27), ordinary(27)}},
      {"Esc before a control byte", "\x1b\r", {ordinary(27), ordinary(13)}},
      {"UTF-8 into code page 437",
       "\xc3\xa9\xe2\x96\x91\xe2\x98\xba\xc3\x84",
       {ordinary(130), ordinary(176), ordinary(1), ordinary(142)}},
      {"UTF-8 without a code is dropped", "\xe2\x82\xac\xf0\x9f\x98\x80z", {ordinary('z')}},
      {"broken UTF-8 is dropped", "\xc3z\x80\xff\xe0\x80\x80w", {ordinary('z'), ordinary('w')}},
      {"a surrogate and a value past U+10FFFF are dropped",
       "\xed\xa0\x80\xf4\x90\x80\x80q",
       {ordinary('q')}},
      {"a key right after a broken character is kept",
       "\xe2\x98\x1b[A\xc3\r",
       {key(Key::extended(72)), ordinary(13)}},
      {"a cut sequence gives way to what follows", "\x1b[1\rq", {ordinary(13), ordinary('q')}},
  };
  for (const Case& c : cases) EXPECT_EQ(decode(c.bytes), c.keys) << c.name;
}

TEST(TerminalInput, LoneEscIsTheEscKeyOnlyAfterTheTimeout) {
  InputDecoder decoder;
  Recorder sink;
  decoder.feed("\x1b", kStart, sink);
  // An ASSERT, as the lines below dereference the deadline.
  ASSERT_TRUE(decoder.deadline().has_value());
  EXPECT_LE(*decoder.deadline() - kStart, 50ms);
  EXPECT_GE(*decoder.deadline() - kStart, 25ms);
  // 10 ms is below the 25 ms lower bound checked above, so Esc must still be undecided.
  decoder.expire(kStart + 10ms, sink);
  EXPECT_TRUE(sink.events.empty()) << "too early to tell";
  // The deadline itself already counts as expired, so a caller that wakes exactly then gets the
  // key.
  decoder.expire(*decoder.deadline(), sink);
  EXPECT_EQ(sink.events, std::vector<std::string>{ordinary(27)});
  EXPECT_FALSE(decoder.deadline().has_value());
}

TEST(TerminalInput, SequencesSplitAcrossReads) {
  // The rest of a sequence within the timeout continues it, byte by byte.
  const std::string bytes = "\x1b[A\x1bOD\xe2\x96\x92\x1b[5~";
  InputDecoder decoder;
  Recorder sink;
  InputDecoder::Time t = kStart;
  // The first byte comes at kStart + 5ms. All 13 bytes take longer than the 50 ms limit, but the
  // longest sequence, four bytes, spans only 15 ms.
  for (char c : bytes) decoder.feed(std::string(1, c), t += 5ms, sink);
  decoder.expire(t + 1s, sink);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(sink.events, (std::vector<std::string>{key(pc::keys::kUp), key(pc::keys::kLeft),
                                                   ordinary(177), key(Key::extended(73))}));
}

TEST(TerminalInput, EscThenLateBytesAreTwoKeys) {
  // The user pressed Esc, then [ and A a while later: no arrow.
  InputDecoder decoder;
  Recorder sink;
  decoder.feed("\x1b", kStart, sink);
  // No expire call comes between the two feeds, so feed itself must settle the overdue Esc before
  // it takes the new bytes.
  decoder.feed("[A", kStart + 200ms, sink);
  EXPECT_EQ(sink.events, (std::vector<std::string>{ordinary(27), ordinary('['), ordinary('A')}));
}

// The fixed seed repeats the same rounds on each run.
TEST(TerminalInput, RandomBytesNeverGiveABrokenKey) {
  // Whatever comes in, no key is the empty extended code, and once the
  // timeout has passed the decoder waits for nothing.
  std::mt19937 random(7);
  // The literal is split before "ab" because a hex escape takes every hex digit that follows it.
  const std::string alphabet =
      "\x1b[O;0123~ABCDPHF\x7f\r\n\x03\xc3\xa9\xe2\x96\x91\x80\xff]\\\x07"
      "ab";
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // Lengths run from 0 to 23, so empty input is covered too.
    const int length = static_cast<int>(random() % 24);
    for (int i = 0; i < length; ++i) bytes.push_back(alphabet[random() % alphabet.size()]);
    InputDecoder decoder;
    struct Checker final : pc::InputSink {
      bool broken = false;
      // Once set, the flag stays set, whatever keys follow.
      void keyPressed(Key k) override { broken |= k == Key{0, 0}; }
      void breakPressed() override {}
      void closeRequested() override { broken = true; }
    } sink;
    decoder.feed(bytes, kStart, sink);
    decoder.expire(kStart + 1s, sink);
    ASSERT_FALSE(sink.broken) << testing::PrintToString(bytes);
    ASSERT_FALSE(decoder.deadline().has_value()) << testing::PrintToString(bytes);
  }
}

}  // namespace
