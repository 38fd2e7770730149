/*
 * Plays a wave driver inside the test process: the registered class passes messages to one
 * handler, which answers from a shared state that tests fill and inspect. The device lists decide
 * which indexes exist, opens and later messages are logged, and private messages take their
 * results and data from the state's maps. A machine object has to be built before cards are added,
 * because its constructor empties that state.
 */
#include "fake_driver.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>

#include "manager/driver/messages.h"
#include "winbase/bytes.h"
#include "winbase/windir.h"
#include "winmm/driver.h"
#include "wow32/wow32.h"

namespace nuvrel::manager::testing {
namespace {

// The get-message that reads back what a set-message wrote; 0 for none.
UINT GetOf(bool output, UINT set) {
  if (output) {
    switch (set) {
      case WODM_SETVOLUME:
        return WODM_GETVOLUME;
      case WODM_SETMUTE:
        return WODM_GETMUTE;
      case WODM_SETSOURCE:
        return WODM_GETSOURCE;
      case WODM_SETDIGFORMAT:
        return WODM_GETDIGFORMAT;
      default:
        return 0;
    }
  }
  return set == WIDM_SETINPUTSETUP ? WIDM_GETINPUTSETUP : 0;
}

DWORD Handle(FakeDriverState& s, bool output, UINT device, UINT msg, DWORD_PTR user, DWORD_PTR p1) {
  auto& list = output ? s.outs : s.ins;
  if (device >= list.size()) return 2;  // MMSYSERR_BADDEVICEID
  const FakeDevice& d = list[device];
  const UINT getNum = output ? WODM_GETNUMDEVS : WIDM_GETNUMDEVS;
  if (msg == getNum) return static_cast<DWORD>(list.size());
  if (msg == (output ? WODM_GETDEVCAPS : WIDM_GETDEVCAPS)) {
    // Only the ids at 0 and 2 and the 32-byte name at 8 are written; the version in bytes 4 to 7
    // keeps what the caller had there.
    auto* caps = reinterpret_cast<BYTE*>(p1);
    StoreLE16(caps, static_cast<std::uint16_t>(d.mid));
    StoreLE16(caps + 2, static_cast<std::uint16_t>(d.pid));
    StoreFixedString(caps + 8, 32, d.name);
    return 0;
  }
  if (msg == (output ? WODM_OPEN : WIDM_OPEN)) {
    // The third successful open is logged as instance 3, the same number then stored through
    // `user`; a refused open is logged as 0 and uses up no number.
    s.messages.push_back({output, device, msg, p1, d.failOpen ? 0 : s.opens + 1});
    if (d.failOpen) return 1;  // MMSYSERR_ERROR
    auto* desc = reinterpret_cast<WaveOpenDesc*>(p1);
    s.openFormats.emplace_back(desc->format, desc->format + desc->formatSize);
    *reinterpret_cast<DWORD_PTR*>(user) = ++s.opens;
    ++s.openHandles;
    return 0;
  }
  // Logging comes before the result is chosen, because `decide` is handed the last log entry.
  s.messages.push_back({output, device, msg, p1, user});
  if (msg == (output ? WODM_CLOSE : WIDM_CLOSE)) {
    --s.openHandles;
    return 0;
  }
  if (output && msg == WODM_GETDEVNODE) {
    if (void* flat = WOWGetVDMPointer(static_cast<DWORD>(p1), 4, TRUE)) StoreLE32(flat, d.devNode);
    return 0;
  }
  const FakeKey key{output, device, msg};
  const auto result = s.results.find(key);
  const DWORD answer = s.decide ? s.decide(s.messages.back()) : result == s.results.end() ? 0 : result->second;
  // A stored answer is written whatever the result is, at 4 bytes a word: a peak pair needs an
  // 8-byte block at the 16:16 address in p1.
  if (auto a = s.answers.find(key); a != s.answers.end()) {
    const auto size = static_cast<DWORD>(4 * a->second.size());
    if (auto* flat = static_cast<BYTE*>(WOWGetVDMPointer(static_cast<DWORD>(p1), size, TRUE)))
      for (std::size_t i = 0; i < a->second.size(); ++i) StoreLE32(flat + 4 * i, a->second[i]);
  } else if (const UINT get = GetOf(output, msg); get != 0 && answer == 0 && s.remembers) {
    // After an accepted WODM_SETVOLUME with p1 0x80008000, the next WODM_GETVOLUME on that device
    // finds this one word and writes it to its caller.
    s.answers[{output, device, get}] = {static_cast<DWORD>(p1)};
  }
  return answer;
}

class Fake : public winmm::WaveDriver {
 public:
  bool Load(const std::string&) override { return true; }
  DWORD wodMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR) override {
    // The count is answered here because the handler first rejects an index outside the list,
    // which for an empty list is every index.
    if (msg == WODM_GETNUMDEVS) return static_cast<DWORD>(FakeDriver().outs.size());
    return Handle(FakeDriver(), true, device, msg, user, p1);
  }
  DWORD widMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR) override {
    if (msg == WIDM_GETNUMDEVS) return static_cast<DWORD>(FakeDriver().ins.size());
    return Handle(FakeDriver(), false, device, msg, user, p1);
  }
};

const winmm::WaveDriverRegistration registration("Fake.DRV", [] { return std::make_unique<Fake>(); });

}  // namespace

FakeDriverState& FakeDriver() {
  static FakeDriverState state;
  return state;
}

FakeMachine::FakeMachine() : machine_("manager") {
  std::ofstream(WindowsDirectory() + "/system.ini") << "[drivers]\nwave=Fake.DRV\n";
  std::ofstream(SystemDirectory() + "/FAKE.DRV") << "fake\n";
  FakeDriver() = FakeDriverState{};
  winmm::UnloadDriversForTesting();
}

FakeMachine::~FakeMachine() {
  // This body runs before machine_ is destroyed, so the drivers are unloaded while their directory
  // still exists.
  winmm::UnloadDriversForTesting();
}

void AddCard(int card, DWORD devNode) {
  // Four suffixes limit `card` to 0 to 3.
  static const char* const kSuffix[] = {"", " II", " III", " IV"};
  auto& s = FakeDriver();
  std::string suffix = kSuffix[card];
  s.ins.push_back({190, 14, "Zentam Analog" + suffix, devNode});
  s.ins.push_back({190, 16, "Zentam Digital" + suffix, devNode});
  s.outs.push_back({190, 13, "Zentam Analog" + suffix, devNode});
  s.outs.push_back({190, 15, "Zentam Digital" + suffix, devNode});
  for (int pair = 0; pair < 4; ++pair) {
    // Channel numbers run on across cards, eight to a card: card 1, pair 0 gives upper 10 and a
    // name ending in 9-10.
    int upper = card * 8 + pair * 2 + 2;
    std::string name = "Zentam ADAT " + std::to_string(upper - 1) + "-" + std::to_string(upper);
    s.ins.push_back({190, 18, name, devNode});
    s.outs.push_back({190, 17, name, devNode});
  }
}

}  // namespace nuvrel::manager::testing
