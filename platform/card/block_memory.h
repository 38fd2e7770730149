// The driver reaches its callers' data only through 16:16 addresses of
// blocks in the system's 16-bit heap. Every write goes through a check that
// the block still exists and is large enough, so a bad or stale address
// writes nothing.
#pragma once

#include <cstddef>

#include "winbase/wintypes.h"

namespace nuvrel::card {

class BlockMemory {
 public:
  virtual ~BlockMemory() = default;
  // False, touching nothing, when `vp` does not address `size` bytes of a live block.
  virtual bool Write(DWORD vp, const void* data, std::size_t size) = 0;
  virtual bool Read(DWORD vp, void* data, std::size_t size) = 0;
};

// The system-wide 16-bit heap.
BlockMemory& SystemBlockMemory();

}  // namespace nuvrel::card
