// The hardware file Nuvrel.DRV, which a person edits by hand: any text either
// parses or is refused with HardwareFileError saying why; what parses is
// written out as a file that parses to the same description.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "card/hardware.h"
#include "check.h"

using namespace nuvrel::card;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  HardwareDescription hw;
  try {
    hw = ParseHardware(text);
  } catch (const HardwareFileError& e) {
    FUZZ_CHECK(e.what()[0] != '\0');
    return 0;
  }
  std::string written = FormatHardware(hw);
  HardwareDescription again;
  try {
    again = ParseHardware(written);
  } catch (const HardwareFileError& e) {
    std::fprintf(stderr, "written file refused: %s\n%s\n", e.what(), written.c_str());
    FUZZ_CHECK(false);
  }
  FUZZ_CHECK(FormatHardware(again) == written);
  FUZZ_CHECK(again.States().states == hw.States().states);
  return 0;
}
