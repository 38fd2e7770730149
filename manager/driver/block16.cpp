/*
 * Holds one block of 16-bit global memory: the constructor allocates and locks it, then fixes its
 * flat address, and Release undoes this in reverse order. If allocation fails, fixing is skipped;
 * without a flat address, reads give 0 and writes do nothing.
 */
#include "manager/driver/block16.h"

#include "winbase/bytes.h"
#include "wow32/wow32.h"

namespace nuvrel::manager {

Block16::Block16(std::size_t size, Kind kind) : size_(size) {
  WORD handle = 0;
  WORD flags = kind == Kind::windowLifetime ? 0x42 : 0x40;
  address_ = WOWGlobalAllocLock16(flags, static_cast<DWORD>(size), &handle);
  if (address_ != 0) flat_ = WOWGetVDMPointerFix(address_, static_cast<DWORD>(size), TRUE);
}

Block16& Block16::operator=(Block16&& other) noexcept {
  if (this != &other) {
    // Frees the block held so far. Emptying other afterwards keeps its destructor from freeing the
    // moved block again.
    Release();
    address_ = other.address_;
    flat_ = other.flat_;
    size_ = other.size_;
    other.address_ = 0;
    other.flat_ = nullptr;
    other.size_ = 0;
  }
  return *this;
}

std::uint32_t Block16::Read32(std::size_t offset) const {
  return flat_ ? LoadLE32(static_cast<const char*>(flat_) + offset) : 0;
}

void Block16::Write32(std::uint32_t value, std::size_t offset) {
  if (flat_) StoreLE32(static_cast<char*>(flat_) + offset, value);
}

void Block16::Release() {
  if (address_ != 0) {
    if (flat_ != nullptr) WOWGetVDMPointerUnfix(address_);
    WOWGlobalUnlockFree16(address_);
  }
  address_ = 0;
  flat_ = nullptr;
  size_ = 0;
}

}  // namespace nuvrel::manager
