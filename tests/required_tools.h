// Tests that need a tool of the system (an X server, xdotool, ImageMagick):
// a developer without it gets a skip that names what is missing; where
// every test must run (SUITE_REQUIRE_ALL_TESTS=1, as CI sets it) the same
// test fails instead, so a missing tool can never hide a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace testing_support {

inline bool haveTool(const std::string& name) {
  return std::system(("command -v '" + name + "' >/dev/null 2>&1").c_str()) == 0;
}

inline bool allTestsRequired() {
  const char* value = std::getenv("SUITE_REQUIRE_ALL_TESTS");
  return value && *value && std::strcmp(value, "0") != 0;
}

}  // namespace testing_support

// Skips (or fails, where every test must run) the current test unless
// `have` holds; `why` says what the test needs.
#define SUITE_NEEDS(have, why)                                                        \
  do {                                                                                \
    if (!(have)) {                                                                    \
      if (testing_support::allTestsRequired())                                        \
        FAIL() << (why) << ", and SUITE_REQUIRE_ALL_TESTS forbids skipping the test"; \
      GTEST_SKIP() << (why);                                                          \
    }                                                                                 \
  } while (false)
