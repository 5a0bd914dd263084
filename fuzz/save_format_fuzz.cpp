// Feeds arbitrary bytes to the save reader. It must never crash, never read
// out of bounds and never allocate without bound; whatever it accepts must
// write back to a file that reads as the same game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/save_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<game::GameState> state = game::parseSave(text);
  if (state) {
    std::string written = game::formatSave(*state);
    std::optional<game::GameState> again = game::parseSave(written);
    if (!again || game::formatSave(*again) != written) std::abort();
  }
  game::saveFileName(text.substr(0, 16));
  return 0;
}
