/*
 * Turns a broadcast message into a flat little-endian datagram and back. Encode writes what it is
 * given without checking; the checks sit in Decode, which tests the sender, then the frame, then
 * what the message number permits. DeviceChangePayloadProblem judges the payload of one message
 * kind on Decode's behalf.
 */
#include "user/broadcast_wire.h"

#include "user/broadcast.h"
#include "winbase/bytes.h"

namespace nuvrel::user::wire {

std::vector<BYTE> Encode(const Datagram& d) {
  std::vector<BYTE> bytes(kHeaderSize + d.payload.size());
  StoreLE32(&bytes[0], kMagic);
  StoreLE32(&bytes[4], kVersion);
  // The header counts too: a 4-byte payload makes a datagram of 24 bytes, and 24 is stored here.
  StoreLE32(&bytes[8], static_cast<std::uint32_t>(bytes.size()));
  StoreLE32(&bytes[12], d.msg);
  StoreLE32(&bytes[16], d.wParam);
  std::copy(d.payload.begin(), d.payload.end(), bytes.begin() + kHeaderSize);
  return bytes;
}

std::optional<std::string> DeviceChangePayloadProblem(std::span<const BYTE> payload) {
  if (payload.size() < kDevBroadcastHdrSize) return "payload shorter than a device broadcast header";
  if (payload.size() > kMaxBroadcastPayload) return "payload longer than " + std::to_string(kMaxBroadcastPayload);
  if (LoadLE32(payload.data() + kDevBroadcastSizeOffset) != payload.size())
    return "size field " + std::to_string(LoadLE32(payload.data())) + " differs from payload length " +
           std::to_string(payload.size());
  return std::nullopt;
}

std::optional<Datagram> Decode(std::span<const BYTE> bytes, uid_t sender, uid_t self, std::string* why) {
  auto drop = [why](std::string reason) -> std::optional<Datagram> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  if (sender != self) return drop("sender belongs to user " + std::to_string(sender));
  // This test has to come before the field reads below, which reach up to offset 19.
  if (bytes.size() < kHeaderSize) return drop("shorter than the header");
  if (LoadLE32(&bytes[0]) != kMagic) return drop("bad magic");
  if (LoadLE32(&bytes[4]) != kVersion) return drop("unknown version " + std::to_string(LoadLE32(&bytes[4])));
  // Equality refuses a truncated datagram as well as one with extra bytes at the end.
  if (LoadLE32(&bytes[8]) != bytes.size()) return drop("length field differs from datagram length");
  Datagram d;
  d.msg = LoadLE32(&bytes[12]);
  d.wParam = LoadLE32(&bytes[16]);
  d.payload.assign(bytes.begin() + kHeaderSize, bytes.end());
  if (d.msg == WM_DEVICECHANGE) {
    if (auto problem = DeviceChangePayloadProblem(d.payload)) return drop(*problem);
  } else if (d.msg == kEndSessionRequest) {
    if (!d.payload.empty()) return drop("end-of-session request with a payload");
    // The known flags are the low five bits, so 0x03 passes and 0x20 is refused.
    if (d.wParam & ~kKnownExitFlags) return drop("unknown end-of-session flags");
  } else {
    return drop("message " + std::to_string(d.msg) + " may not travel between programs");
  }
  return d;
}

}  // namespace nuvrel::user::wire
