// Helper process of the heap tests. Commands (addresses in hex):
//   write VP OFFSET HEXBYTES   write the bytes through WriteBlock; exit 0 when written
//   alloc SIZE BYTE            allocate a block filled with BYTE, print its address,
//                              then stay until stdin closes (and never free it)
//   hold                       take the heap lock, print "held", then wait forever
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "wow32/wow32.h"

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  if (cmd == "write" && argc == 5) {
    DWORD vp = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 16));
    std::size_t offset = std::strtoul(argv[3], nullptr, 10);
    std::vector<BYTE> bytes;
    for (const char* p = argv[4]; p[0] && p[1]; p += 2) {
      char pair[3] = {p[0], p[1], 0};
      bytes.push_back(static_cast<BYTE>(std::strtoul(pair, nullptr, 16)));
    }
    return nuvrel::wow32::WriteBlock(vp, offset, bytes) ? 0 : 1;
  }
  if (cmd == "alloc" && argc == 4) {
    DWORD size = static_cast<DWORD>(std::strtoul(argv[2], nullptr, 10));
    int fill = static_cast<int>(std::strtoul(argv[3], nullptr, 16));
    DWORD vp = WOWGlobalAllocLock16(GMEM_MOVEABLE, size, nullptr);
    if (void* p = WOWGetVDMPointer(vp, size, TRUE)) std::memset(p, fill, size);
    std::printf("%08X\n", vp);
    std::fflush(stdout);
    char buf[16];
    while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    return vp ? 0 : 1;
  }
  if (cmd == "hold") {
    nuvrel::wow32::testing::HoldHeapLockForever();
    std::printf("held\n");
    std::fflush(stdout);
    for (;;) pause();
  }
  std::fprintf(stderr, "usage: wow32_peer write VP OFFSET HEX | alloc SIZE BYTE | hold\n");
  return 2;
}
