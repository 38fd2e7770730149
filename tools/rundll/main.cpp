// rundll "MODULE,Entry arguments": calls an entry of a registered module, as
// Windows' rundll.exe calls an exported function of a module.
#include <string>

#include "rundll/command.h"
#include "rundll/probe.h"
#include "winbase/windir_check.h"
#ifdef NUVREL_HAVE_CARD
#include "card/module.h"
#endif

int main(int argc, char** argv) {
  if (!nuvrel::CheckWindowsDirectory("rundll")) return 1;
  nuvrel::rundll::RegisterProbeModule();
#ifdef NUVREL_HAVE_CARD
  nuvrel::card::RegisterConfigEntry();
#endif
  // Normally one argument; several (typed without quotes) are read as one tail.
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return nuvrel::rundll::Run(tail);
}
