/*
 * Carries out one configuration request from a rundll command tail. DriverConfig parses the tail,
 * proves that both addresses are readable at the needed size, applies any test fault held in the
 * shared state, and lets Carry do the verb's work. VerbDataSize ties the steps together: it
 * decides which verbs exist, how much is checked and how much is copied. Failures travel as text,
 * and the flag is written last, only after "ok".
 */
#include "card/config_entry.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "card/block_memory.h"
#include "card/config_block.h"
#include "card/config_store.h"
#include "card/hardware.h"
#include "card/records.h"
#include "card/routing.h"
#include "card/shared_state.h"
#include "winbase/bytes.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::card {
namespace {

constexpr int kResultFailed = 2;

// "$1A2F0000" -> 0x1A2F0000: the marker and exactly eight hexadecimal digits.
std::optional<DWORD> ParseAddress(const std::string& token, char marker) {
  // Nine characters are the marker plus eight digits; shorter addresses are refused rather than
  // padded.
  if (token.size() != 9 || token[0] != marker) return std::nullopt;
  DWORD v = 0;
  for (std::size_t i = 1; i < 9; ++i) {
    char c = token[i];
    int d = c >= '0' && c <= '9'   ? c - '0'
            : c >= 'A' && c <= 'F' ? c - 'A' + 10
            : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                   : -1;
    if (d < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1A2F" grows as 0x1, 0x1A, 0x1A2, 0x1A2F.
    // Eight digits fill the 32 bits exactly, so none is shifted out.
    v = (v << 4) | static_cast<DWORD>(d);
  }
  return v;
}

std::string Hex8(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08X", v);
  return buf;
}

bool FaultApplies(const EntryFaults& f, const std::string& verb) {
  // An empty verb in the fault matches every request. The length is bounded because the array may
  // be full, with no terminating zero.
  return f.verb[0] == '\0' || verb == std::string(f.verb, strnlen(f.verb, sizeof f.verb));
}

// Carries out a well-formed request on a data block known to be large enough.
// Returns "ok" or the reason it failed; the block is written only on success.
std::string Carry(const ConfigRequest& req, BlockMemory& memory) {
  // The size is nonzero here, because ParseConfigTail has already refused verbs without one.
  const std::size_t size = VerbDataSize(req.verb);
  std::vector<BYTE> data(size);
  if (req.verb == "getstates") {
    HardwareDescription hw;
    try {
      hw = LoadHardwareFile();
    } catch (const HardwareFileError& e) {
      // Caught here to put the cause in front of the message; other exceptions pass up to
      // DriverConfig.
      return std::string("the hardware description is not usable: ") + e.what();
    }
    auto bytes = hw.States().Encode();
    std::memcpy(data.data(), bytes.data(), bytes.size());
  } else if (req.verb == "reconfigurable") {
    // Applications playing or recording keep the card from re-initialising;
    // control handles do not count.
    auto lock = SharedState::ForMachine().Acquire();
    bool busy = false;
    for (const CardRuntime& c : lock->cards) busy = busy || AnyHeld(c);
    // The answer is 1 when no card is held and 0 as soon as one is.
    StoreLE32(data.data(), busy ? 0 : 1);
  } else if (req.verb == "getconfig") {
    StoredConfig stored = LoadDriverConfig();
    // Damage is only reported on stderr. The request still succeeds, and the caller receives the
    // defaults.
    if (!stored.damage.empty())
      std::fprintf(stderr, "DriverConfig: the stored configuration was damaged (%s); saved as \"%s\", defaults used\n",
                   stored.damage.c_str(), stored.savedAs.c_str());
    std::memcpy(data.data(), stored.block.Bytes().data(), size);
  } else if (req.verb == "setconfig") {
    // The set verbs take their input from the block and return before the write at the end, so the
    // caller's data stays unchanged.
    if (!memory.Read(req.data, data.data(), size)) return "the data block went away";
    SaveDriverConfig(ConfigBlock::FromBytes(data.data()));
    return "ok";
  } else if (req.verb == "setconfig_onthefly") {
    if (!memory.Read(req.data, data.data(), size)) return "the data block went away";
    OnTheFlyConfig fly = OnTheFlyConfig::Decode(data.data());
    // The GSIF values belong to the driver as a whole: every card position takes them.
    ConfigBlock block = LoadDriverConfig().block;
    for (int card = 0; card < kMaxCards; ++card) {
      CardConfig c = block.Card(card);
      // Only these two fields change; the rest of each card's stored record is carried over, which
      // is why the current configuration is loaded first.
      c.Set(cfg::Kerning, fly.kerning);
      c.Set(cfg::Preload, fly.preload);
      block.SetCard(card, c);
    }
    SaveDriverConfig(block);
    return "ok";
  }
  // Only the three verbs that answer with data get here, each with its buffer filled.
  if (!memory.Write(req.data, data.data(), size)) return "the data block went away";
  return "ok";
}

}  // namespace

std::size_t VerbDataSize(const std::string& verb) {
  if (verb == "getstates") return StateBlock::kSize;
  if (verb == "reconfigurable") return 4;
  if (verb == "getconfig" || verb == "setconfig") return ConfigBlock::kSize;
  if (verb == "setconfig_onthefly") return OnTheFlyConfig::kSize;
  // Zero doubles as the "unknown verb" answer that ParseConfigTail tests for, so a new verb must
  // be given a size here before it can be accepted.
  return 0;
}

std::optional<ConfigRequest> ParseConfigTail(const std::string& tail, std::string* error) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < tail.size();) {
    // The cast matters: isspace is undefined for negative values, which a plain char above 127 can
    // have.
    if (std::isspace(static_cast<unsigned char>(tail[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < tail.size() && !std::isspace(static_cast<unsigned char>(tail[end]))) ++end;
    tokens.push_back(tail.substr(i, end - i));
    i = end;
  }
  // Any run of white space separates parts, so extra blanks do no harm, but a missing or fourth
  // part is refused.
  if (tokens.size() != 3) {
    *error =
        "expected \"VERB $DATA #FLAG\" (three parts), got " + std::to_string(tokens.size()) + " in \"" + tail + "\"";
    return std::nullopt;
  }
  ConfigRequest req;
  req.verb = tokens[0];
  if (VerbDataSize(req.verb) == 0) {
    *error = "unknown verb \"" + req.verb +
             "\" (expected getstates, reconfigurable, getconfig, setconfig, "
             "setconfig_onthefly)";
    return std::nullopt;
  }
  auto data = ParseAddress(tokens[1], '$');
  if (!data) {
    *error = "malformed data address \"" + tokens[1] + "\" (expected $ and 8 hexadecimal digits)";
    return std::nullopt;
  }
  auto flag = ParseAddress(tokens[2], '#');
  if (!flag) {
    *error = "malformed flag address \"" + tokens[2] + "\" (expected # and 8 hexadecimal digits)";
    return std::nullopt;
  }
  // The addresses are only well formed at this point; whether they name real blocks is for
  // DriverConfig to find out.
  req.data = *data;
  req.flag = *flag;
  return req;
}

int DriverConfig(const std::string& arguments) {
  const auto started = std::chrono::steady_clock::now();
  BlockMemory& memory = SystemBlockMemory();
  std::string error;
  std::optional<ConfigRequest> req = ParseConfigTail(arguments, &error);
  // Stands in for the verb in messages when the tail could not be parsed.
  std::string verb = req ? req->verb : "?";

  BYTE probe[4];
  // Tested before any work, so that setconfig does not store a configuration whose success could
  // not be reported.
  if (req && !memory.Read(req->flag, probe, sizeof probe))
    error = "the flag address #" + Hex8(req->flag) + " is no block of 4 bytes";
  // Skipped once an error is set, so the first reason is the one reported. The bytes read are
  // dropped; only the size check counts.
  if (req && error.empty()) {
    std::vector<BYTE> check(VerbDataSize(req->verb));
    if (!memory.Read(req->data, check.data(), check.size()))
      error = "the data address $" + Hex8(req->data) + " is no block of " + std::to_string(check.size()) + " bytes";
  }

  std::string result;
  if (error.empty()) {
    EntryFaults faults;
    {
      // The faults are copied out and the lock released at the end of this scope. Holding it
      // longer would block other users of the state during a delay or hang, and Carry acquires it
      // again for "reconfigurable".
      auto lock = SharedState::ForMachine().Acquire();
      faults = lock->faults;
    }
    if (FaultApplies(faults, verb)) {
      // The delay comes first and combines with any mode, so a request can be slow and then hang,
      // crash or go on normally.
      if (faults.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(faults.delayMs));
      if (faults.mode == EntryFault::hang) {
        trace::Line(trace::Channel::transport, "DriverConfig verb=" + verb + " result=hang (test fault)");
        // pause returns after a handled signal, hence the loop.
        for (;;) pause();
      }
      if (faults.mode == EntryFault::crash) {
        trace::Line(trace::Channel::transport, "DriverConfig verb=" + verb + " result=crash (test fault)");
        std::abort();
      }
    }
    try {
      result = Carry(*req, memory);
    } catch (const std::exception& e) {
      // An exception, such as one from the configuration store, becomes the reason text and takes
      // the same failure path as a returned one.
      result = e.what();
    }
  } else {
    result = error;
  }

  const bool ok = result == "ok";
  if (!ok) std::fprintf(stderr, "DriverConfig %s: %s\n", verb.c_str(), result.c_str());
  // Only a request carried out is done: a flag set after a failure would hand
  // the caller its own bytes back as the driver's answer.
  if (ok) {
    auto done = EncodeWord(1);
    // Carry has already written its data, so a caller that sees the flag set finds the answer
    // complete.
    memory.Write(req->flag, done.data(), done.size());
  }
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  trace::Line(trace::Channel::transport, "DriverConfig verb=" + verb + " result=" + (ok ? "ok" : Quoted(result)) +
                                             " duration_ms=" + std::to_string(ms) + " tail=" + Quoted(arguments));
  return ok ? 0 : kResultFailed;
}

}  // namespace nuvrel::card
