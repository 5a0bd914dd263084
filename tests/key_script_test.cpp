#include "console/key_script.h"

#include <gtest/gtest.h>

namespace {

using pc::Key;

// For texts that should parse: an error fails the calling test but does not stop it, so callers
// check the size before they index.
std::vector<pc::ScriptKey> parse(std::string_view text) {
  std::optional<pc::KeyScriptError> error;
  auto script = pc::parseKeyScript(text, error);
  EXPECT_FALSE(error) << text << ": " << (error ? error->message : "");
  return script.keys;
}

TEST(KeyScript, CharactersNamesAndLineEnds) {
  // A tab or an escape written into the text is that key; a smiling face
  // is the key of code 1, as the PC's Ctrl+A.
  auto keys = parse(
      "ab\r\n{Enter}{Esc}{Backspace}{Tab}{Space}{{\n{Up}{Down}{Left}{Right}\xc3\xa9"
      "\t\x1b\xe2\x98\xba");
  // The line ends after ab and after {{ give no entry here; the 13 comes from {Enter} alone. {{ is
  // one literal brace, and \xc3\xa9 (é) becomes 130, its code in the PC's character set.
  const Key expected[] = {
      Key::ordinary('a'), Key::ordinary('b'), Key::ordinary(13), Key::ordinary(27),
      Key::ordinary(8),   Key::ordinary(9),   Key::ordinary(32), Key::ordinary('{'),
      pc::keys::kUp,      pc::keys::kDown,    pc::keys::kLeft,   pc::keys::kRight,
      Key::ordinary(130), Key::ordinary(9),   Key::ordinary(27), Key::ordinary(1)};
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].key, expected[i]) << i;
    EXPECT_FALSE(keys[i].isBreak);
  }
  // The explicit length 2 is needed because the text starts with a NUL, where a plain literal
  // would end as an empty string.
  EXPECT_EQ(pc::keys::kUp.text(), std::string("\0H", 2));
}

TEST(KeyScript, BreakIsAKeyOfItsOwn) {
  auto keys = parse("x{Break}");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_TRUE(keys[1].isBreak);
}

TEST(KeyScript, ErrorsSayWhere) {
  struct Case {
    std::string_view text;
    int line, column;
    std::string_view fragment;
  };
  // Columns count from 1 and blanks count too, so the brace after two spaces is at 2:3. A line end
  // inside braces leaves them unclosed even if a } follows, and the position given is that of the
  // opening brace.
  const Case cases[] = {
      {"ab\n  {Jump}", 2, 3, "{Jump}"}, {"{Enter", 1, 1, "unclosed"},
      {"x{Enter\n}", 1, 2, "unclosed"}, {"ok\xff", 1, 3, "UTF-8"},
      {"\xe2\x82\xac", 1, 1, "no key"},  // the euro sign is not on the PC
  };
  for (const Case& c : cases) {
    std::optional<pc::KeyScriptError> error;
    pc::parseKeyScript(c.text, error);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->line, c.line) << c.text;
    EXPECT_EQ(error->column, c.column) << c.text;
    EXPECT_NE(error->message.find(c.fragment), std::string::npos) << error->message;
  }
}

// Feeds a script in pieces of `piece` bytes; the keys and the error must not
// depend on where the pieces were cut.
struct Fed {
  std::vector<pc::ScriptKey> keys;
  std::optional<pc::KeyScriptError> error;
  std::optional<double> seed;
};

// The piece size must be at least 1, or the loop would not advance. next takes its view by
// reference and eats from the front, so the inner loop drains one piece before the next is cut;
// the parser itself must carry a half-read name or character across.
Fed feedInPieces(std::string_view text, size_t piece) {
  pc::KeyScriptParser parser;
  Fed fed;
  pc::ScriptKey key;
  for (size_t at = 0; at < text.size() && !parser.error(); at += piece) {
    std::string_view bytes = text.substr(at, piece);
    while (parser.next(bytes, key) == pc::KeyScriptParser::Result::Key) fed.keys.push_back(key);
  }
  parser.finish();
  fed.error = parser.error();
  fed.seed = parser.seed();
  return fed;
}

TEST(KeyScript, PiecesOfAnySizeReadAsTheWhole) {
  // The byte order mark stands in a literal of its own because a hex escape swallows all hex
  // digits after it, and a and b are hex digits. The last two texts fail, one inside a brace and
  // one at an unfinished character.
  const std::string_view texts[] = {
      "\xef\xbb\xbf"
      "ab\r\n{Enter}{{x{Right}\xc3\xa9\xe2\x98\xba{Break}",
      "{Seed 12.5}\n{Up}z",
      "ok\n{Enter{Esc}",
      "x\xe2\x98",
  };
  for (std::string_view text : texts) {
    std::optional<pc::KeyScriptError> error;
    const pc::KeyScript whole = pc::parseKeyScript(text, error);
    for (size_t piece : {1u, 2u, 3u, 5u}) {
      const Fed fed = feedInPieces(text, piece);
      EXPECT_EQ(fed.error.has_value(), error.has_value()) << text << " in " << piece;
      if (error) {
        EXPECT_EQ(fed.error->line, error->line) << text;
        EXPECT_EQ(fed.error->column, error->column) << text;
      } else {
        EXPECT_EQ(fed.keys, whole.keys) << text << " in " << piece;
        EXPECT_EQ(fed.seed, whole.seed) << text;
      }
    }
  }
}

TEST(KeyScript, InvalidUtf8IsNeverAKey) {
  struct Case {
    std::string_view text;
    int column;
  };
  // The column is where the bad sequence starts, not where it is found out: \xc3z reports 1
  // although the z is what breaks it, and zz\xe2\x98 reports 3 although only the end shows it is
  // cut.
  const Case cases[] = {
      {"a\xc1\x81", 2},             // an overlong 'A'
      {"\xc0\x80", 1},              // an overlong NUL
      {"ab\xe0\x80\x80", 3},        // overlong three-byte form
      {"\xf0\x80\x80\x80", 1},      // overlong four-byte form
      {"\xed\xa0\x80", 1},          // an encoded surrogate
      {"\xf4\x90\x80\x80", 1},      // past U+10FFFF
      {"\xf8\x88\x80\x80\x80", 1},  // five bytes
      {"x\x80", 2},                 // a continuation byte alone
      {"\xc3z", 1},                 // a sequence cut by a character
      {"zz\xe2\x98", 3},            // a sequence cut by the end
      {"\n\n   \xff", 4},
  };
  for (const Case& c : cases) {
    std::optional<pc::KeyScriptError> error;
    pc::parseKeyScript(c.text, error);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->column, c.column) << c.text;
    EXPECT_NE(error->message.find("not valid UTF-8"), std::string::npos) << error->message;
  }
  // Well-formed but not on the PC: a different complaint.
  std::optional<pc::KeyScriptError> error;
  pc::parseKeyScript("\xf0\x9f\x98\x80", error);
  ASSERT_TRUE(error);
  EXPECT_NE(error->message.find("no key"), std::string::npos);
}

TEST(KeyScript, ByteOrderMarkOnlyAtTheStart) {
  EXPECT_EQ(parse("\xef\xbb\xbf"
                  "a")
                .size(),
            1u);
  std::optional<pc::KeyScriptError> error;
  pc::parseKeyScript("a\xef\xbb\xbf", error);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->column, 2);
}

TEST(KeyScript, AFaultIsFoundWhenItsByteIsRead) {
  // An open brace that never closes, or a stream of NULs, is refused after
  // a few bytes, however much follows.
  for (const std::string& text : {"ab{" + std::string(1 << 20, 'a'), std::string(1 << 20, '\0')}) {
    pc::KeyScriptParser parser;
    std::string_view bytes = text;
    pc::ScriptKey key;
    while (parser.next(bytes, key) == pc::KeyScriptParser::Result::Key) {
    }
    ASSERT_TRUE(parser.error());
    // bytes holds what next has not consumed, so this bounds the reading to fewer than twice
    // kLongestName bytes out of a mebibyte or so.
    EXPECT_GT(bytes.size(), text.size() - 2 * pc::KeyScriptParser::kLongestName);
  }
}

TEST(KeyScript, SeedDirective) {
  std::optional<pc::KeyScriptError> error;
  const pc::KeyScript script = pc::parseKeyScript("{Seed 31234.56}\r\nab", error);
  ASSERT_FALSE(error) << error->message;
  EXPECT_EQ(script.seed, 31234.56);
  EXPECT_EQ(script.keys.size(), 2u);

  struct Case {
    std::string_view text;
    int column;
    std::string_view fragment;
  };
  const Case cases[] = {
      {"{Seed}", 1, "wants a number"},
      {"{Seed x}", 1, "wants a number"},
      {"{Seed nan}", 1, "wants a number"},
      {"{Seed 1e999}", 1, "wants a number"},
      {"{Seed 1 2}", 1, "wants a number"},
      {"a{Seed 1}", 2, "before the first key"},
      {"{Seed 1}{Seed 2}", 9, "twice"},
      {"{Seedling}", 1, "unknown key name"},
      {"{Scan 256}", 1, "scan code"},
      // Numbers are decimal, as on the command line: no 0x, no sign but a
      // minus, no blanks around them; a scan code is a whole number.
      {"{Seed 0x10}", 1, "wants a number"},
      {"{Seed +5}", 1, "wants a number"},
      {"{Seed 5 }", 1, "wants a number"},
      {"{Seed  5}", 1, "wants a number"},
      {"{Scan 1e1}", 1, "scan code"},
      {"{Scan 10.0}", 1, "scan code"},
      {"{Scan 0x10}", 1, "scan code"},
      {"{Scan +10}", 1, "scan code"},
  };
  for (const Case& c : cases) {
    pc::parseKeyScript(c.text, error);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->column, c.column) << c.text;
    EXPECT_NE(error->message.find(c.fragment), std::string::npos) << error->message;
  }
}

// Covers 255 ordinary codes, 256 scan codes and the break, 512 keys in one script. They are joined
// with no separator, so the text of each key must end by itself and a brace must not open a name.
TEST(KeyScript, WhatARecordingWritesReadsBackAsTheSameKey) {
  std::vector<pc::ScriptKey> every;
  for (int code = 1; code < 256; ++code)
    every.push_back({Key::ordinary(static_cast<uint8_t>(code)), false});
  for (int scan = 0; scan < 256; ++scan)
    every.push_back({Key::extended(static_cast<uint8_t>(scan)), false});
  every.push_back({Key{}, true});
  // The seed goes first because a directive after a key is refused. Widened from float, the value
  // is 31234.560546875, so the text must carry enough digits to give back exactly that double, not
  // just 31234.56.
  std::string text = pc::seedDirective(static_cast<double>(31234.56f));
  for (const pc::ScriptKey& key : every) text += pc::keyScriptText(key);
  std::optional<pc::KeyScriptError> error;
  const pc::KeyScript script = pc::parseKeyScript(text, error);
  ASSERT_FALSE(error) << error->line << ":" << error->column << " " << error->message;
  EXPECT_EQ(script.keys, every);
  EXPECT_EQ(script.seed, static_cast<double>(31234.56f));
  // Keys with a character are written as that character, so a recording
  // reads as what was typed.
  EXPECT_EQ(pc::keyScriptText({Key::ordinary('q'), false}), "q");
  EXPECT_EQ(pc::keyScriptText({pc::keys::kUp, false}), "{Up}");
  EXPECT_EQ(pc::keyScriptText({Key::extended(pc::keys::kScanF1 + 2), false}), "{F3}");
}

}  // namespace
