/*
 * Registers a built-in module whose entries write to 16:16 memory, end with a chosen status, fault
 * or block for good. Both writing entries share Write, which splits off the address, builds the
 * bytes and passes them to wow32::WriteBlock. The entries are registered as needing no file, so
 * Run calls them without a file search.
 */
#include "rundll/probe.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/rundll_entries.h"
#include "winbase/bytes.h"
#include "wow32/wow32.h"

namespace nuvrel::rundll {
namespace {

// "$1A2F0000 rest": the address (with or without its $ or # mark) and the rest.
bool SplitAddress(const std::string& arguments, DWORD& vp, std::string& rest) {
  // For "$1A2F0000 5" start is 1 and the blank is at 9, which gives the digits "1A2F0000" and the
  // rest "5".
  std::size_t start = !arguments.empty() && (arguments[0] == '$' || arguments[0] == '#') ? 1 : 0;
  auto blank = arguments.find(' ', start);
  std::string hex = arguments.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
  char* end = nullptr;
  unsigned long value = std::strtoul(hex.c_str(), &end, 16);
  // strtoul reads an empty string as 0, hence the separate test. The range test matters where
  // unsigned long has 64 bits: nine digits such as 100000000 are refused. The outputs are set only
  // after these checks.
  if (hex.empty() || *end != '\0' || value > 0xFFFFFFFFul) return false;
  vp = static_cast<DWORD>(value);
  rest = blank == std::string::npos ? "" : arguments.substr(blank + 1);
  return true;
}

int Write(const std::string& arguments, bool text) {
  DWORD vp = 0;
  std::string rest;
  if (!SplitAddress(arguments, vp, rest)) {
    std::fprintf(stderr, "Probe.DLL: expected a 16:16 address in \"%s\"\n", arguments.c_str());
    return 2;
  }
  std::vector<BYTE> bytes;
  if (text) {
    bytes.assign(rest.begin(), rest.end());
    // "Hi" becomes three bytes, so the block needs room for the terminator as well.
    bytes.push_back(0);
  } else {
    bytes.resize(4);
    // Base 0 goes by the prefix: "16" and "0x10" both store 10 00 00 00, low byte first, and a
    // leading 0 means octal.
    StoreLE32(bytes.data(), static_cast<std::uint32_t>(std::strtoul(rest.c_str(), nullptr, 0)));
  }
  if (!wow32::WriteBlock(vp, 0, bytes)) {
    std::fprintf(stderr, "Probe.DLL: no block of %zu bytes at %08X\n", bytes.size(), vp);
    return 1;
  }
  return 0;
}

}  // namespace

void RegisterProbeModule() {
  using shell::ModuleFile;
  const char* module = "Probe.DLL";
  shell::RegisterRundllEntry(
      module, "WriteDword", [](const std::string& a) { return Write(a, false); }, ModuleFile::notRequired);
  shell::RegisterRundllEntry(
      module, "WriteText", [](const std::string& a) { return Write(a, true); }, ModuleFile::notRequired);
  shell::RegisterRundllEntry(
      module, "Exit", [](const std::string& a) { return std::atoi(a.c_str()); }, ModuleFile::notRequired);
  shell::RegisterRundllEntry(
      module, "Crash",
      [](const std::string&) {
        signal(SIGSEGV, SIG_DFL);  // past any handler a sanitizer installed
        raise(SIGSEGV);
        // Gives the lambda its int result; the default action ends the process inside raise.
        return 1;
      },
      ModuleFile::notRequired);
  shell::RegisterRundllEntry(
      module, "Hang",
      [](const std::string&) {
        // pause returns after a handled signal, so the loop goes back to waiting.
        for (;;) pause();
        return 1;
      },
      ModuleFile::notRequired);
}

}  // namespace nuvrel::rundll
