// "Probe.DLL", rundll's own diagnostic module (it needs no file). Entries:
//   WriteDword $XXXXXXXX VALUE   writes the 32-bit VALUE (decimal or 0x hex) at the
//                                16:16 address; 0, or 1 when there is no such block
//   WriteText $XXXXXXXX TEXT     writes TEXT and a zero byte there, the same way
//   Exit N                       ends with exit status N
//   Crash                        ends with a memory fault
//   Hang                         never ends
#pragma once

namespace nuvrel::rundll {

void RegisterProbeModule();

}  // namespace nuvrel::rundll
