/*
 * Drives the waveOut and waveIn calls against fake drivers and checks device numbering, driver
 * loading, opening, messages, closing, notifications and tracing. Registered factories build a
 * FakeDriver and leave a borrowed pointer to it in a global, through which a test sets the answers
 * and reads the recorded messages. The fixture writes driver files and a system.ini into a
 * temporary Windows directory. Drivers are built at the first call that needs the device list, so
 * g_alpha and g_beta may be used only after such a call.
 */
#include "winmm/wave.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/tests/temp_windows.h"
#include "files/tests/trace_capture.h"
#include "user/messages.h"
#include "winbase/bytes.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

using namespace nuvrel;

namespace {

// A wave driver of the tests: `outs` and `ins` devices named after the driver,
// recording every message; answers chosen by the test.
class FakeDriver : public winmm::WaveDriver {
 public:
  // One message as the driver saw it; `device` is the driver's own index, not the number over all
  // drivers.
  struct Call {
    bool out;
    UINT device;
    UINT msg;
    DWORD_PTR user, param1, param2;
  };
  FakeDriver(std::string name, WORD mid, UINT outs, UINT ins)
      : name_(std::move(name)), mid_(mid), outs_(outs), ins_(ins) {}

  // Keeps the path even when `loads` makes the load fail.
  bool Load(const std::string& path) override {
    loadedFrom = path;
    return loads;
  }
  // Both entry points end in Handle; the flag picks between the WODM and WIDM numbers there and is
  // recorded with the call.
  DWORD wodMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) override {
    return Handle(true, device, msg, user, p1, p2);
  }
  DWORD widMessage(UINT device, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) override {
    return Handle(false, device, msg, user, p1, p2);
  }

  std::vector<Call> calls;  // everything but the device counts
  // A copy, because the bytes the open message points to belong to the manager's call and are gone
  // once it returns.
  std::vector<BYTE> lastFormat;
  // From the last accepted open, null after a format query; the close notification carries it.
  HANDLE lastHandle = nullptr;
  // A refused open is still recorded in `calls`, but leaves the format, handle and callback of an
  // earlier open as they were.
  DWORD openResult = MMSYSERR_NOERROR;
  DWORD closeResult = MMSYSERR_NOERROR;
  // The answer to messages other than the device count, caps, open and close.
  DWORD privateResult = 0;
  bool loads = true;
  std::string loadedFrom;

 private:
  // Plays the driver for both directions: answers the device count unrecorded, then records the
  // message and acts on caps, open and close. Since the count never enters `calls`, calls.back()
  // is the message a test has just sent even if the manager counts devices in between.
  DWORD Handle(bool out, UINT device, UINT msg, DWORD_PTR user, DWORD_PTR p1, DWORD_PTR p2) {
    if (msg == (out ? WODM_GETNUMDEVS : WIDM_GETNUMDEVS)) return out ? outs_ : ins_;
    calls.push_back({out, device, msg, user, p1, p2});
    if (msg == (out ? WODM_GETDEVCAPS : WIDM_GETDEVCAPS)) {
      auto* caps = reinterpret_cast<BYTE*>(p1);
      // The manager must offer a whole record whatever size its caller asked for: 52 bytes for
      // output, 48 for input, which has no support field at the end.
      EXPECT_EQ(p2, out ? 52u : 48u);
      // Written by byte offset rather than through the caps structures, so that a test reading the
      // structures' fields also checks their layout. Alpha's output 1 puts 190 at offset 0 and 1
      // at offset 2.
      StoreLE16(caps + 0, mid_);
      StoreLE16(caps + 2, static_cast<WORD>(device));
      StoreLE32(caps + 4, 0x0401);
      // The name fills bytes 8 to 39, which is why the formats follow at 40.
      StoreFixedString(caps + 8, 32, name_ + (out ? " out " : " in ") + std::to_string(device));
      StoreLE32(caps + 40, 0x00000FFF);
      StoreLE16(caps + 44, 2);
      if (out) StoreLE32(caps + 48, 0x0000000C);
      return MMSYSERR_NOERROR;
    }
    if (msg == (out ? WODM_OPEN : WIDM_OPEN)) {
      if (openResult != MMSYSERR_NOERROR) return openResult;
      auto* desc = reinterpret_cast<const WaveOpenDesc*>(p1);
      lastFormat.assign(desc->format, desc->format + desc->formatSize);
      // The instance goes back through `user`: device 1 yields 0xC0DE0001, and later messages for
      // this handle must bring that value along.
      lastHandle = desc->hWave;
      *reinterpret_cast<DWORD_PTR*>(user) = 0xC0DE0000 + device;
      // Sent from inside the open message, so the callback can learn the handle before the opening
      // call has returned it. A format query comes with a null handle and sends nothing.
      if (desc->hWave)
        winmm::DriverCallback(desc->callback, static_cast<DWORD>(p2), desc->hWave, out ? MM_WOM_OPEN : MM_WIM_OPEN,
                              desc->instance, 0, 0);
      // Kept for the close message, which brings neither callback nor flags.
      callback_ = desc->callback;
      flags_ = static_cast<DWORD>(p2);
      instance_ = desc->instance;
      return MMSYSERR_NOERROR;
    }
    if (msg == (out ? WODM_CLOSE : WIDM_CLOSE)) {
      // A refused close leaves the device open, so no close notification goes out.
      if (closeResult == MMSYSERR_NOERROR)
        winmm::DriverCallback(callback_, flags_, lastHandle, out ? MM_WOM_CLOSE : MM_WIM_CLOSE, instance_, 0, 0);
      return closeResult;
    }
    return privateResult;
  }

  std::string name_;
  WORD mid_;
  UINT outs_, ins_;
  DWORD_PTR callback_ = 0, instance_ = 0;
  DWORD flags_ = 0;
};

// Borrowed from the unique_ptr the factory hands over; valid only while that driver stays loaded,
// and set anew at each load.
FakeDriver* g_alpha = nullptr;
FakeDriver* g_beta = nullptr;
winmm::WaveDriverRegistration alphaRegistration("Alpha.DRV", [] {
  auto d = std::make_unique<FakeDriver>("Alpha", 190, 2, 1);
  g_alpha = d.get();
  return d;
});
winmm::WaveDriverRegistration betaRegistration("beta.drv", [] {
  auto d = std::make_unique<FakeDriver>("Beta", 77, 3, 2);
  g_beta = d.get();
  return d;
});
// Has no file in the system directory. Its 5 outputs and 5 inputs would show up in the device
// counts if it were loaded all the same.
winmm::WaveDriverRegistration missingRegistration("Missing.DRV",
                                                  [] { return std::make_unique<FakeDriver>("Missing", 1, 5, 5); });

// The manager's control format: PCM 44100 Hz stereo 16 bit, cbSize 4, "CTRL", a zero.
const BYTE kControlFormat[23] = {1, 0, 2,  0, 0x44, 0xAC, 0,   0,   0x10, 0xB1, 2, 0,
                                 4, 0, 16, 0, 4,    0,    'C', 'T', 'R',  'L',  0};
// The bytes are laid out as the header stands in memory: 18 bytes of header, the last two holding
// cbSize 4, then 4 extension bytes, 22 in all.
const auto* kFormat = reinterpret_cast<const WAVEFORMATEX*>(kControlFormat);

class WaveTest : public nuvrel::testing::TempWindowsTest {
 protected:
  void SetUp() override {
    TempWindowsTest::SetUp();
    // The spelling differs from that in system.ini on purpose: "alpha.drv" there must find
    // ALPHA.DRV here. Unknown.drv has a file but no registration.
    for (const char* file : {"ALPHA.DRV", "beta.drv", "Unknown.drv"})
      std::ofstream(SystemDirectory() + "/" + file) << "x";
    // Of these four entries only the first and the last can load, giving 2 + 3 outputs and 1 + 2
    // inputs.
    WriteSystemIni("wave=alpha.drv\nwave1=Unknown.drv\nwave2=Missing.drv\nwave3=Beta.DRV\n");
  }
  void TearDown() override {
    // Comes before the base class's teardown because the file of a loaded driver cannot be
    // deleted.
    winmm::UnloadDriversForTesting();
    g_alpha = g_beta = nullptr;
    TempWindowsTest::TearDown();
  }
  // Replaces the [drivers] section. Unloading first makes the next device call read the new list
  // instead of keeping the drivers of the old one.
  void WriteSystemIni(const std::string& drivers) {
    winmm::UnloadDriversForTesting();
    std::ofstream(WindowsDirectory() + "/system.ini") << "[boot]\nshell=Explorer.exe\n\n[drivers]\n" << drivers;
  }
};

TEST_F(WaveTest, DevicesAreNumberedOverTheLoadedDriversInListOrder) {
  EXPECT_EQ(waveOutGetNumDevs(), 5u);
  EXPECT_EQ(waveInGetNumDevs(), 3u);
  // Ids run on from one driver to the next: Alpha takes 0 and 1, so id 2 is Beta's own device 0.
  const char* outs[] = {"Alpha out 0", "Alpha out 1", "Beta out 0", "Beta out 1", "Beta out 2"};
  for (UINT id = 0; id < 5; ++id) {
    WAVEOUTCAPSA caps{};
    ASSERT_EQ(waveOutGetDevCapsA(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, outs[id]);
  }
  const char* ins[] = {"Alpha in 0", "Beta in 0", "Beta in 1"};
  for (UINT id = 0; id < 3; ++id) {
    WAVEINCAPSA caps{};
    ASSERT_EQ(waveInGetDevCapsA(id, &caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_STREQ(caps.szPname, ins[id]);
  }
  WAVEOUTCAPSA out{};
  WAVEINCAPSA in{};
  EXPECT_EQ(waveOutGetDevCapsA(5, &out, sizeof out), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveInGetDevCapsA(3, &in, sizeof in), MMSYSERR_BADDEVICEID);
  // The mapper is not offered as a device, so its id is refused like one past the end.
  EXPECT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &out, sizeof out), MMSYSERR_BADDEVICEID);
  // The driver gets the name as the directory spells it, not as system.ini does.
  EXPECT_EQ(g_alpha->loadedFrom, SystemDirectory() + "/ALPHA.DRV");
}

TEST_F(WaveTest, AListedModuleLoadsOnlyWhenItsFileExistsAndItIsRegistered) {
  struct Case {
    const char* drivers;
    UINT outs;
  };
  const Case cases[] = {
      {"wave=Missing.drv\n", 0},                // registered, no file
      {"wave=Unknown.drv\n", 0},                // file, not registered
      {"wave=Beta.drv\nwave1=ALPHA.drv\n", 5},  // both, in list order
      {"wave2=alpha.drv\n", 2},                 // a gap in the numbering
      {"wave=\nwave1=  beta.drv  \n", 3},       // empty entry, blanks
      {"midi=alpha.drv\nwave9=beta.drv\n", 3},  // other kinds are not wave drivers
      {"", 0},
  };
  for (const Case& c : cases) {
    WriteSystemIni(c.drivers);
    EXPECT_EQ(waveOutGetNumDevs(), c.outs) << c.drivers;
  }
  // With Beta listed first its outputs take ids 0 to 2, and Alpha's begin at 3.
  WriteSystemIni("wave=beta.drv\nwave1=alpha.drv\n");
  EXPECT_EQ(waveOutGetNumDevs(), 5u);
  WAVEOUTCAPSA caps{};
  ASSERT_EQ(waveOutGetDevCapsA(3, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "Alpha out 0");
}

TEST_F(WaveTest, ALoadedDriverModuleCannotBeDeleted) {
  std::string file = SystemDirectory() + "/ALPHA.DRV";
  // Counting the devices is what loads the drivers and so puts ALPHA.DRV in use.
  EXPECT_EQ(waveOutGetNumDevs(), 5u);
  EXPECT_EQ(DeleteFileA(file.c_str()), FALSE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  winmm::UnloadDriversForTesting();
  EXPECT_EQ(DeleteFileA(file.c_str()), TRUE);
  // The list is read again after the unload; with Alpha's file gone only Beta's 3 outputs remain.
  EXPECT_EQ(waveOutGetNumDevs(), 3u);
}

TEST_F(WaveTest, ADriverThatFailsToLoadOffersNoDevices) {
  // Registered and given a file below, so that the failing Load is the only reason for its 4
  // outputs to be left out.
  winmm::WaveDriverRegistration failing("Failing.DRV", [] {
    auto d = std::make_unique<FakeDriver>("Failing", 1, 4, 4);
    d->loads = false;
    return d;
  });
  std::ofstream(SystemDirectory() + "/failing.drv") << "x";
  WriteSystemIni("wave=failing.drv\nwave1=alpha.drv\n");
  EXPECT_EQ(waveOutGetNumDevs(), 2u);
}

TEST_F(WaveTest, CapsFieldsSitAtTheirWindowsOffsetsAndOnlyTheAskedSizeIsWritten) {
  WAVEOUTCAPSA out;
  // The fill shows which bytes a call wrote; a field it missed would read as 0xCC.
  std::memset(&out, 0xCC, sizeof out);
  ASSERT_EQ(waveOutGetDevCapsA(1, &out, sizeof out), MMSYSERR_NOERROR);
  EXPECT_EQ(out.wMid, 190);
  EXPECT_EQ(out.wPid, 1);
  EXPECT_EQ(out.vDriverVersion, 0x0401u);
  EXPECT_EQ(out.dwFormats, 0xFFFu);
  EXPECT_EQ(out.wChannels, 2);
  EXPECT_EQ(out.dwSupport, 0xCu);

  WAVEINCAPSA in;
  std::memset(&in, 0xCC, sizeof in);
  // Input 2 is Beta's second, hence wPid 1 below. Eight bytes cover the two ids and the version
  // and end just before the name.
  ASSERT_EQ(waveInGetDevCapsA(2, &in, 8), MMSYSERR_NOERROR);
  EXPECT_EQ(in.wMid, 77);
  EXPECT_EQ(in.wPid, 1);
  EXPECT_EQ(static_cast<BYTE>(in.szPname[0]), 0xCC);  // beyond the 8 bytes asked for
  // A null record is refused even though device 0 exists.
  EXPECT_EQ(waveInGetDevCapsA(0, nullptr, sizeof in), MMSYSERR_INVALPARAM);
}

TEST_F(WaveTest, OpenMessageAndClosePassEverythingThroughToTheDriver) {
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, 3, kFormat, 0, 0x1234, CALLBACK_NULL), MMSYSERR_NOERROR);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(g_beta->lastHandle, static_cast<HANDLE>(out));
  // The header and its cbSize extension bytes; the zero after them is not part of it.
  EXPECT_EQ(g_beta->lastFormat, std::vector<BYTE>(kControlFormat, kControlFormat + 22));

  g_beta->privateResult = 0xDEADBEEF;
  EXPECT_EQ(waveOutMessage(out, 0x4009, 0x1A2F0000, 0), 0xDEADBEEFu);
  // A reference into the vector: read it before the next message reaches Beta, since a growing
  // vector may move its elements.
  const FakeDriver::Call& call = g_beta->calls.back();
  EXPECT_TRUE(call.out);
  EXPECT_EQ(call.device, 1u);         // device 3 is the second of the second driver
  EXPECT_EQ(call.user, 0xC0DE0001u);  // the instance the driver chose at open
  EXPECT_EQ(call.param1, 0x1A2F0000u);
  EXPECT_EQ(call.param2, 0u);

  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, 0, kFormat, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  // Input 0 belongs to Alpha, so this answer also shows that input and output ids are counted
  // apart.
  g_alpha->privateResult = 7;
  EXPECT_EQ(waveInMessage(in, 0x403A, 0x00FF0004, 0x55), 7u);
  EXPECT_EQ(g_alpha->calls.back().msg, 0x403Au);
  EXPECT_FALSE(g_alpha->calls.back().out);
  EXPECT_EQ(g_alpha->calls.back().param2, 0x55u);

  EXPECT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  EXPECT_EQ(g_beta->calls.back().msg, WODM_CLOSE);
  // The manager refuses a closed handle itself; Beta would still have answered 0xDEADBEEF.
  EXPECT_EQ(waveOutMessage(out, 0x4009, 0, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(out), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);
}

TEST_F(WaveTest, RefusedOpensLeaveNoHandle) {
  // A real window, so that the later refusal can come only from the driver and not from the window
  // check.
  HWND window = user::CreateWindowHandle([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
  struct Case {
    const char* what;
    bool handle;
    UINT device;
    const WAVEFORMATEX* format;
    DWORD_PTR callback;
    DWORD flags;
    MMRESULT expected;
  };
  const Case cases[] = {
      {"no format", true, 0, nullptr, 0, CALLBACK_NULL, MMSYSERR_INVALPARAM},
      {"no handle", false, 0, kFormat, 0, CALLBACK_NULL, MMSYSERR_INVALPARAM},
      {"device beyond the last", true, 5, kFormat, 0, CALLBACK_NULL, MMSYSERR_BADDEVICEID},
      {"thread callback", true, 0, kFormat, 0, 0x00020000, MMSYSERR_NOTSUPPORTED},
      {"event callback", true, 0, kFormat, 0, 0x00050000, MMSYSERR_NOTSUPPORTED},
      {"unknown callback kind", true, 0, kFormat, 0, 0x00040000, MMSYSERR_INVALFLAG},
      {"callback window that is none", true, 0, kFormat, 0x7FFF0001, CALLBACK_WINDOW, MMSYSERR_INVALPARAM},
  };
  for (const Case& c : cases) {
    // Starts as a non-null value to prove that a refused open clears the caller's handle rather
    // than leaving it alone.
    HWAVEOUT out = reinterpret_cast<HWAVEOUT>(0x1);
    EXPECT_EQ(waveOutOpen(c.handle ? &out : nullptr, c.device, c.format, c.callback, 0, c.flags), c.expected) << c.what;
    if (c.handle) {
      EXPECT_EQ(out, nullptr) << c.what;
    }
  }
  // Finding that device 5 does not exist took the loaded drivers, so g_alpha is set by now. None
  // of the cases may have got as far as an open message.
  EXPECT_TRUE(g_alpha->calls.empty() || g_alpha->calls.back().msg != WODM_OPEN);

  g_alpha->openResult = WAVERR_BADFORMAT;
  HWAVEOUT out = nullptr;
  EXPECT_EQ(waveOutOpen(&out, 0, kFormat, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), WAVERR_BADFORMAT);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(waveOutMessage(static_cast<HWAVEOUT>(g_alpha->lastHandle), 0x4009, 0, 0), MMSYSERR_INVALHANDLE);

  // A format query opens nothing and needs no handle.
  g_alpha->openResult = MMSYSERR_NOERROR;
  // The driver still receives the open message, with a null handle in the description.
  EXPECT_EQ(waveOutOpen(nullptr, 0, kFormat, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  EXPECT_EQ(g_alpha->lastHandle, nullptr);
  DestroyWindow(window);
}

TEST_F(WaveTest, HandlesAreCheckedForTheirDirectionAndARefusedCloseKeepsTheHandle) {
  HWAVEIN in = nullptr;
  ASSERT_EQ(waveInOpen(&in, 1, kFormat, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  // Same value, other direction: the handle is open, but only as an input.
  HWAVEOUT asOut = reinterpret_cast<HWAVEOUT>(in);
  EXPECT_EQ(waveOutMessage(asOut, 0x4009, 0, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(asOut), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInMessage(nullptr, 0x4039, 0, 0), MMSYSERR_INVALHANDLE);

  g_beta->closeResult = WAVERR_STILLPLAYING;
  EXPECT_EQ(waveInClose(in), WAVERR_STILLPLAYING);
  g_beta->privateResult = 3;
  // The answer comes from the driver, so the refused close has left the handle in the table.
  EXPECT_EQ(waveInMessage(in, 0x4039, 0, 0), 3u);
  g_beta->closeResult = MMSYSERR_NOERROR;
  EXPECT_EQ(waveInClose(in), MMSYSERR_NOERROR);

  HWAVEIN again = nullptr;
  ASSERT_EQ(waveInOpen(&again, 1, kFormat, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
  EXPECT_NE(again, in);  // a closed handle's value is not given out again
  waveInClose(again);
}

TEST_F(WaveTest, DriverNotificationsReachTheCallbackWindowOrFunction) {
  std::vector<MSG> received;
  HWND window = user::CreateWindowHandle([&](HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // Keeps other messages to the window out of the count checked below.
    if (msg >= MM_WOM_OPEN && msg <= MM_WIM_CLOSE) received.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    return 0;
  });
  HWAVEOUT out = nullptr;
  ASSERT_EQ(waveOutOpen(&out, 0, kFormat, reinterpret_cast<DWORD_PTR>(window), 0, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutClose(out), MMSYSERR_NOERROR);
  // Window notifications wait in the message queue, so the loop must run before they can be
  // checked. They still carry the handle's value though it is closed by then.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, MM_WOM_OPEN);
  EXPECT_EQ(received[1].message, MM_WOM_CLOSE);
  for (const MSG& m : received) EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(out));
  DestroyWindow(window);

  struct Seen {
    std::vector<std::pair<HANDLE, UINT>> calls;
    DWORD_PTR instance = 0;
  };
  // Static because the callback must be a plain function pointer and its lambda can therefore
  // capture nothing. The reset below clears what an earlier run of this test in the same process
  // left.
  static Seen seen;
  seen = {};
  WAVECALLBACK proc = [](HANDLE h, UINT m, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    seen.calls.emplace_back(h, m);
    seen.instance = instance;
  };
  HWAVEIN in = nullptr;
  // A function callback is called during the open and the close themselves, so no message loop is
  // needed here.
  ASSERT_EQ(waveInOpen(&in, 0, kFormat, reinterpret_cast<DWORD_PTR>(proc), 0x77, CALLBACK_FUNCTION), MMSYSERR_NOERROR);
  ASSERT_EQ(waveInClose(in), MMSYSERR_NOERROR);
  EXPECT_EQ(seen.calls, (std::vector<std::pair<HANDLE, UINT>>{{in, MM_WIM_OPEN}, {in, MM_WIM_CLOSE}}));
  EXPECT_EQ(seen.instance, 0x77u);
}

TEST_F(WaveTest, EveryOpenMessageAndCloseIsTraced) {
  std::vector<std::string> lines;
  {
    // The lines are copied out before the capture ends with this block.
    nuvrel::testing::TraceCapture capture("+wavemsg");
    HWAVEOUT out = nullptr;
    // Output 4 is Beta's own device 2; the trace must show the number the program used.
    waveOutOpen(&out, 4, kFormat, 0, 0, CALLBACK_NULL);
    waveOutMessage(out, 0x4009, 0x1A2F0000, 0);
    waveOutClose(out);
    waveInMessage(nullptr, 0x4038, 0, 0);
    lines = capture.lines();
  }
  // Looks for fragments, since the handle values in the lines are not fixed.
  auto has = [&](const std::string& text) {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("open dir=out device=4 flags=0x0 callback=0x0 handle=0x")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has(" msg=0x4009 param1=0x1A2F0000 param2=0x0 result=0x0"));
  EXPECT_TRUE(has("message dir=out device=4 handle="));
  EXPECT_TRUE(has("close dir=out device=4 handle="));
  // A handle that names nothing shows "-" for its device and is traced all the same; 0x5 is
  // MMSYSERR_INVALHANDLE.
  EXPECT_TRUE(has("message dir=in device=- handle=0x0 msg=0x4038 param1=0x0 param2=0x0 result=0x5"));
}

}  // namespace
