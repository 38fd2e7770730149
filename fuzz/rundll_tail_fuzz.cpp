// The command tail of rundll ("MODULE,Entry arguments") and the tail of the
// driver's configuration entry ("VERB $DATA #FLAG"), both of which any program
// may hand over: each reads or is refused with a reason, and what reads is
// read the same way again when written out.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "card/config_entry.h"
#include "check.h"
#include "rundll/command.h"

namespace {

void CheckRundllTail(std::string_view tail) {
  auto command = nuvrel::rundll::ParseTail(tail);
  if (!command) return;
  FUZZ_CHECK(!command->module.empty() && !command->entry.empty());
  FUZZ_CHECK(command->entry.find_first_of(" \t") == std::string::npos);
  std::string again = command->module + "," + command->entry;
  if (!command->arguments.empty()) again += " " + command->arguments;
  auto reread = nuvrel::rundll::ParseTail(again);
  FUZZ_CHECK(reread && reread->module == command->module && reread->entry == command->entry &&
             reread->arguments == command->arguments);
  std::string name = nuvrel::rundll::ModuleName(command->module);
  FUZZ_CHECK(name.find_first_of("\\/") == std::string::npos);
}

void CheckConfigTail(const std::string& tail) {
  std::string error;
  auto request = nuvrel::card::ParseConfigTail(tail, &error);
  if (!request) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  FUZZ_CHECK(nuvrel::card::VerbDataSize(request->verb) > 0);
  char addresses[32];
  std::snprintf(addresses, sizeof addresses, " $%08X #%08X", static_cast<unsigned>(request->data),
                static_cast<unsigned>(request->flag));
  auto reread = nuvrel::card::ParseConfigTail(request->verb + addresses, &error);
  FUZZ_CHECK(reread && reread->verb == request->verb && reread->data == request->data &&
             reread->flag == request->flag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string tail(reinterpret_cast<const char*>(data), size);
  CheckRundllTail(tail);
  auto command = nuvrel::rundll::ParseTail(tail);
  CheckConfigTail(command ? command->arguments : tail);
  return 0;
}
