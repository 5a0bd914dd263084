// The one UTF-8 rule every reader of text shares: the table runs each
// sequence through the decoder a byte at a time and through the whole-text
// reader, and checks what each finds.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Step = pc::Utf8Decoder::Step;

struct Fed {
  std::vector<char32_t> characters;
  int faults = 0;    // Invalid or Broken steps
  bool cut = false;  // the bytes end inside a character
};

Fed feedBytes(std::string_view bytes) {
  pc::Utf8Decoder decoder;
  Fed fed;
  for (size_t i = 0; i < bytes.size();) {
    const Step step = decoder.feed(static_cast<unsigned char>(bytes[i]));
    if (step == Step::Char) fed.characters.push_back(decoder.character());
    if (step == Step::Invalid || step == Step::Broken) ++fed.faults;
    if (step != Step::Broken) ++i;  // a broken character's last byte is read again
  }
  fed.cut = decoder.midCharacter();
  return fed;
}

TEST(Utf8, OneRuleForEverySequence) {
  struct Case {
    const char* name;
    std::string_view bytes;
    std::vector<char32_t> characters;  // what is read, the faults skipped
    bool valid;
  };
  const Case cases[] = {
      {"ASCII", "az~", {U'a', U'z', U'~'}, true},
      {"two bytes, lowest and highest", "\xc2\x80\xdf\xbf", {0x80, 0x7FF}, true},
      {"three bytes, lowest and highest", "\xe0\xa0\x80\xef\xbf\xbf", {0x800, 0xFFFF}, true},
      {"the last before and first after the surrogates",
       "\xed\x9f\xbf\xee\x80\x80",
       {0xD7FF, 0xE000},
       true},
      {"four bytes, lowest and highest",
       "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
       {0x10000, 0x10FFFF},
       true},
      {"code page 437's glyphs", "\xe2\x98\xba\xe2\x96\x91", {0x263A, 0x2591}, true},
      {"overlong NUL", "\xc0\x80", {}, false},
      {"overlong 'A'", "\xc1\x81", {}, false},
      {"overlong three-byte form", "\xe0\x9f\xbf", {}, false},
      {"overlong four-byte form", "\xf0\x8f\xbf\xbf", {}, false},
      {"a high surrogate", "\xed\xa0\x80", {}, false},
      {"a low surrogate", "\xed\xbf\xbf", {}, false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", {}, false},
      {"a lead byte past F4", "\xf5\x80\x80\x80", {}, false},
      {"a continuation byte alone", "a\x80z", {U'a', U'z'}, false},
      {"a sequence cut by a character", "\xc3z", {U'z'}, false},
      {"a sequence cut by the next one", "\xe2\x98\xc3\xa9", {0xE9}, false},
      {"a sequence cut by the end", "z\xe2\x98", {U'z'}, false},
  };
  for (const Case& c : cases) {
    const Fed fed = feedBytes(c.bytes);
    EXPECT_EQ(fed.characters, c.characters) << c.name;
    EXPECT_EQ(fed.faults == 0 && !fed.cut, c.valid) << c.name;
    EXPECT_EQ(pc::decodeUtf8(c.bytes), c.characters) << c.name;
  }
}

TEST(Utf8, EncodesEveryScalarValueAsTheDecoderReadsIt) {
  const std::vector<char32_t> values = {0,      0x7F,   0x80,   0x7FF,   0x800,   0xD7FF,
                                        0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
  for (char32_t value : values) {
    const std::string bytes = pc::utf8(value);
    const size_t length = value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
    EXPECT_EQ(bytes.size(), length) << std::hex << static_cast<uint32_t>(value);
    EXPECT_EQ(pc::decodeUtf8(bytes), std::vector<char32_t>{value})
        << std::hex << static_cast<uint32_t>(value);
  }
  // What is no scalar value cannot be written; it becomes the replacement
  // character rather than bytes that every reader refuses.
  EXPECT_EQ(pc::utf8(0xD800), pc::utf8(0xFFFD));
  EXPECT_EQ(pc::utf8(0x110000), pc::utf8(0xFFFD));
  std::string appended = "x";
  pc::appendUtf8(appended, 0xE9);
  EXPECT_EQ(appended, "x\xc3\xa9");
}

}  // namespace
