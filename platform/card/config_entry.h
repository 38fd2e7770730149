// The driver's configuration entry DriverConfig, which rundll runs as a task
// of its own: "DriverConfig VERB $DDDDDDDD #FFFFFFFF", D the 16:16 address of
// the data block and F that of the done flag. The entry reads and writes the
// data block in place and then sets the flag. A request it cannot carry out
// (a malformed tail, a stored configuration that cannot be read or written)
// touches no data, says why on stderr, leaves the flag unset and ends with a
// non-zero result: the caller sees the task end without the flag, a failure.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "winbase/wintypes.h"

namespace nuvrel::card {

struct ConfigRequest {
  std::string verb;
  DWORD data = 0;
  DWORD flag = 0;
};

// Data size of a verb: "getstates" 20, "reconfigurable" 4, "getconfig" and
// "setconfig" 832, "setconfig_onthefly" 48; 0 for an unknown verb.
std::size_t VerbDataSize(const std::string& verb);

// Splits the tail. Nothing and a reason when it is malformed.
std::optional<ConfigRequest> ParseConfigTail(const std::string& tail, std::string* error);

// The entry itself: 0 when the request was carried out.
int DriverConfig(const std::string& arguments);

}  // namespace nuvrel::card
