// A block of 16-bit global memory shared with the driver: known by its 16:16
// address (the value handed to the driver) and its flat address (the one the
// program reads and writes). A flat address of nullptr means the block cannot
// be used.
#pragma once

#include <cstddef>
#include <cstdint>

#include "winbase/wintypes.h"

namespace nuvrel::manager {

class Block16 {
 public:
  enum class Kind {
    windowLifetime,  // 0x42 (moveable, zero-initialised), fixed until released
    query,           // 0x40 (fixed, zero-initialised), fixed until released
  };

  Block16() = default;
  Block16(std::size_t size, Kind kind);
  ~Block16() { Release(); }
  Block16(Block16&& other) noexcept { *this = static_cast<Block16&&>(other); }
  Block16& operator=(Block16&& other) noexcept;
  Block16(const Block16&) = delete;
  Block16& operator=(const Block16&) = delete;

  bool Usable() const { return flat_ != nullptr; }
  DWORD Address() const { return address_; }
  void* Flat() const { return flat_; }
  std::size_t Size() const { return size_; }

  std::uint32_t Read32(std::size_t offset = 0) const;
  void Write32(std::uint32_t value, std::size_t offset = 0);

  // Unfixes, then unlocks and frees the block, both by its 16:16 address.
  void Release();

 private:
  DWORD address_ = 0;
  void* flat_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace nuvrel::manager
