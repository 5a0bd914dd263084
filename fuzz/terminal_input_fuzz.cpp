// Feeds any bytes to the terminal's key decoder, split at places and with
// pauses the input itself chooses, and checks that every key it gives is a
// key the PC could have sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "console/terminal/input_decoder.h"

namespace {

class CheckingSink final : public pc::InputSink {
 public:
  void keyPressed(pc::Key key) override {
    // An extended key always has a scan code; an ordinary key is never 0.
    if (key.isExtended() && key.scan == 0) std::abort();
  }
  void breakPressed() override {}
  void closeRequested() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pc::InputDecoder decoder;
  CheckingSink sink;
  pc::InputDecoder::Time now{};
  size_t i = 0;
  while (i < size) {
    // The first byte of each chunk says how long it is and how long the
    // terminal was quiet before it.
    const uint8_t control = data[i++];
    const size_t length = std::min<size_t>(control & 15, size - i);
    now += std::chrono::milliseconds((control >> 4) * 5);
    if (auto due = decoder.deadline(); due && *due <= now) decoder.expire(now, sink);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now, sink);
    i += length;
  }
  decoder.expire(now + std::chrono::seconds(1), sink);
  if (decoder.deadline()) std::abort();  // nothing may be left waiting
  return 0;
}
