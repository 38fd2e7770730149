// Wave device names as the driver (or any other maker's driver sharing the
// enumeration) reports them: the card number of an analog or digital device
// and the card and channel pair of an ADAT device, for any name.
#include <cstdint>
#include <string>

#include "check.h"
#include "manager/driver/discovery.h"
#include "vcl/exceptions.h"

using namespace nuvrel::manager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string name(reinterpret_cast<const char*>(data), size);
  int card = DevNameToCardId(name);
  FUZZ_CHECK(card >= 0 && card < kMaxCards);
  for (int channels : {8, 2, 1}) {
    int pair = 99;
    try {
      DevNameChannelPairToCardId(name, channels, pair);
      FUZZ_CHECK(pair > -channels && pair < channels);
    } catch (const nuvrel::vcl::EConvertError& e) {
      FUZZ_CHECK(e.what()[0] != '\0');
    }
  }
  return 0;
}
