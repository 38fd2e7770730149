// Broadcast datagrams as a receiver gets them from its socket: any bytes are
// either dropped with a reason or decoded to a message that may travel, and a
// decoded datagram is exactly what encoding it gives.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "check.h"
#include "user/broadcast_wire.h"

using namespace nuvrel::user;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const BYTE> bytes(data, size);
  std::string why;
  auto decoded = wire::Decode(bytes, 1000, 1000, &why);
  if (!decoded) {
    FUZZ_CHECK(!why.empty());
  } else {
    FUZZ_CHECK(decoded->msg == WM_DEVICECHANGE || decoded->msg == wire::kEndSessionRequest);
    auto encoded = wire::Encode(*decoded);
    FUZZ_CHECK(encoded.size() == size && std::equal(encoded.begin(), encoded.end(), data));
  }
  // From another user nothing is taken, whatever it holds.
  FUZZ_CHECK(!wire::Decode(bytes, 1001, 1000, &why));
  wire::DeviceChangePayloadProblem(bytes);
  return 0;
}
