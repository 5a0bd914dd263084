#include "console/key_script.h"

#include <gtest/gtest.h>

namespace {

using pc::Key;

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

}  // namespace
