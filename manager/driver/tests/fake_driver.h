// A wave driver for tests: devices with chosen capabilities, a log of opens and
// messages, and the device node answer, installed as "Fake.DRV" in a fresh
// Windows directory.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "testsupport/machine.h"
#include "winbase/wintypes.h"

namespace nuvrel::manager::testing {

struct FakeDevice {
  int mid;
  int pid;
  std::string name;
  DWORD devNode = 0;  // answer to the device node query
  bool failOpen = false;
};

struct FakeMessage {
  bool output;
  UINT device;
  UINT message;
  DWORD_PTR param1;
  // Which open the message came through: opens are numbered from 1 in order.
  DWORD_PTR instance = 0;
};

// (output, device, message): one private message on one device.
using FakeKey = std::tuple<bool, UINT, UINT>;

struct FakeDriverState {
  std::vector<FakeDevice> ins, outs;
  std::vector<FakeMessage> messages;  // opens, closes and private messages
  std::vector<std::vector<BYTE>> openFormats;
  int openHandles = 0;
  DWORD_PTR opens = 0;
  // Words the driver writes into the caller's block for a get-message, one
  // after the other (a peak pair is two).
  std::map<FakeKey, std::vector<DWORD>> answers;
  // Results other than 0 (a refused WODM_SETSOURCE, for one); `decide`, when
  // set, gives the result of every private message instead.
  std::map<FakeKey, DWORD> results;
  std::function<DWORD(const FakeMessage&)> decide;
  // An accepted set-message (volume, mute, source, format) becomes the answer
  // of its get-message on the same device, as a driver remembers it.
  bool remembers = true;
};

// The state the registered fake driver answers from (one per process).
FakeDriverState& FakeDriver();

// Creates a fresh Windows directory with system.ini listing Fake.DRV and its
// module file, resets the fake driver's state and makes winmm load it anew.
class FakeMachine {
 public:
  FakeMachine();
  ~FakeMachine();
  const std::string& Root() const { return machine_.Root(); }

 private:
  testsupport::Machine machine_;
};

// The twelve devices of one card, named as the driver names them.
void AddCard(int card, DWORD devNode = 0);

}  // namespace nuvrel::manager::testing
