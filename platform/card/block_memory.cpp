/*
 * Passes reads and writes on 16:16 addresses to the wow32 block functions, starting at offset 0,
 * and hands their verdict back unchanged.
 */
#include "card/block_memory.h"

#include "wow32/wow32.h"

namespace nuvrel::card {
namespace {

class Wow32Memory : public BlockMemory {
 public:
  bool Write(DWORD vp, const void* data, std::size_t size) override {
    return wow32::WriteBlock(vp, 0, std::span<const BYTE>(static_cast<const BYTE*>(data), size));
  }
  bool Read(DWORD vp, void* data, std::size_t size) override {
    return wow32::ReadBlock(vp, 0, std::span<BYTE>(static_cast<BYTE*>(data), size));
  }
};

}  // namespace

BlockMemory& SystemBlockMemory() {
  // Built on the first call and shared by later ones.
  static Wow32Memory memory;
  return memory;
}

}  // namespace nuvrel::card
