/*
 * Tests broadcasts between programs at two levels: encoding and decoding of datagrams as plain
 * function calls, then delivery over real Unix datagram sockets. In the socket tests a datagram
 * reaches this program's listener, which hands it to the test thread, and the recording window
 * sees it once RunLoop calls GetMessageA. The recorder stores the payload and posts WM_QUIT, so a
 * test sends first, runs the loop second and checks what was received last. Tests with a second
 * process talk to it through signals and the lines it prints.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>
#include <fstream>

#include "testsupport/machine.h"
#include "user/broadcast_wire.h"
#include "user/messages.h"
#include "user/tests/peer.h"
#include "user/tests/recorder.h"
#include "winbase/bytes.h"
#include "winbase/trace.h"

namespace nuvrel::user {
namespace {

using ::testing::ElementsAre;

std::vector<BYTE> Devnode(DWORD devnode, DWORD reserved = 0) {
  auto bytes =
      EncodeDevBroadcastDevnode(DevBroadcastDevnode{kDevBroadcastDevnodeSize, DBT_DEVTYP_DEVNODE, reserved, devnode});
  return std::vector<BYTE>(bytes.begin(), bytes.end());
}

// Two lowercase digits per byte with the leading zero kept, so 0x0a gives "0a" and the text lines
// up with what the peer prints. The buffer holds the two digits and the terminating null.
std::string Hex(const std::vector<BYTE>& bytes) {
  std::string s;
  char b[3];
  for (BYTE v : bytes) {
    std::snprintf(b, sizeof b, "%02x", v);
    s += b;
  }
  return s;
}

TEST(BroadcastWireTest, DevnodeRecordLayout) {
  // Four little-endian 32-bit fields in 16 bytes: size 16 becomes 10000000 and devnode 0x00012345
  // becomes 45230100. Comparing the bytes as well as the round trip catches a mistake that encoder
  // and decoder share.
  auto bytes = EncodeDevBroadcastDevnode(DevBroadcastDevnode{16, 1, 0xA5A5A5A5, 0x00012345});
  EXPECT_EQ(Hex(std::vector<BYTE>(bytes.begin(), bytes.end())), "1000000001000000a5a5a5a545230100");
  auto back = DecodeDevBroadcastDevnode(bytes.data());
  EXPECT_EQ(back.size, 16u);
  EXPECT_EQ(back.deviceType, DBT_DEVTYP_DEVNODE);
  EXPECT_EQ(back.reserved, 0xA5A5A5A5u) << "reserved travels untouched";
  EXPECT_EQ(back.devnode, 0x12345u);
}

TEST(BroadcastWireTest, DecodeAcceptsOnlyWellFormedWhitelistedDatagramsOfTheSameUser) {
  auto good = wire::Encode({WM_DEVICECHANGE, 0x8001, Devnode(7)});
  // Overwrites one 32-bit field of a good datagram, so a refusal can be put down to that field.
  // The message number is at offset 12 and the payload starts at 20. A good datagram is 20 + 16 =
  // 36 bytes, so the two length cases claim 37 and 35.
  auto with = [&](std::size_t offset, DWORD value) {
    auto b = good;
    StoreLE32(&b[offset], value);
    return b;
  };
  auto longer = Devnode(7);
  longer.resize(20);
  StoreLE32(&longer[0], 20);  // a longer record whose size field says so is fine
  // The size field agrees with the real length here, which leaves the payload limit as the reason
  // to refuse it.
  std::vector<BYTE> huge(kMaxBroadcastPayload + 4, 0);
  StoreLE32(&huge[0], static_cast<DWORD>(huge.size()));

  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    uid_t sender;
    bool accepted;
    // Part of the expected explanation, compared for refused cases. It shows that the intended
    // check refused the datagram and not an earlier one.
    const char* reason;
  } cases[] = {
      {"device change", good, 1000, true, ""},
      {"longer device record", wire::Encode({WM_DEVICECHANGE, 0x8000, longer}), 1000, true, ""},
      {"end-of-session request", wire::Encode({WM_QUERYENDSESSION, 6, {}}), 1000, true, ""},
      {"other user", good, 0, false, "user"},
      {"empty", {}, 1000, false, "shorter"},
      {"header cut", std::vector<BYTE>(good.begin(), good.begin() + 19), 1000, false, "shorter"},
      {"bad magic", with(0, 0x12345678), 1000, false, "magic"},
      {"other version", with(4, 2), 1000, false, "version"},
      {"length too big", with(8, static_cast<DWORD>(good.size() + 1)), 1000, false, "length"},
      {"length too small", with(8, static_cast<DWORD>(good.size() - 1)), 1000, false, "length"},
      {"message not allowed", with(12, WM_CLOSE), 1000, false, "may not travel"},
      {"WM_USER not allowed", with(12, WM_USER + 100), 1000, false, "may not travel"},
      {"size field lies",
       wire::Encode({WM_DEVICECHANGE, 0x8001,
                     [] {
                       auto p = Devnode(7);
                       StoreLE32(&p[0], 64);
                       return p;
                     }()}),
       1000, false, "size field"},
      {"payload shorter than header", wire::Encode({WM_DEVICECHANGE, 0x8001, {8, 0, 0, 0, 1, 0, 0, 0}}), 1000, false,
       "shorter than a device"},
      {"no payload", wire::Encode({WM_DEVICECHANGE, 0x8001, {}}), 1000, false, "shorter than a device"},
      {"huge payload", wire::Encode({WM_DEVICECHANGE, 0x8001, huge}), 1000, false, "longer"},
      {"end-of-session with payload", wire::Encode({WM_QUERYENDSESSION, 0, {1, 2, 3}}), 1000, false, "payload"},
      {"end-of-session odd flags", wire::Encode({WM_QUERYENDSESSION, 0x100, {}}), 1000, false, "flags"},
  };
  for (const auto& c : cases) {
    std::string why;
    // The second argument is the sender's user id and the third the receiver's own; the case with
    // sender 0 shows that even root counts as another user.
    auto d = wire::Decode(c.bytes, c.sender, 1000, &why);
    EXPECT_EQ(d.has_value(), c.accepted) << c.what;
    if (!c.accepted) {
      EXPECT_THAT(why, ::testing::HasSubstr(c.reason)) << c.what;
    }
  }
  auto d = wire::Decode(good, 1000, 1000);
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->wParam, 0x8001u);
  EXPECT_EQ(d->payload, Devnode(7));
}

TEST(BroadcastWireTest, BroadcastRefusesABadPayloadAndSendsNothing) {
  testsupport::Machine machine{"user"};
  auto lying = Devnode(1);
  // The record is 16 bytes long but now claims 12.
  StoreLE32(&lying[0], 12);
  for (const auto& payload : {std::vector<BYTE>{}, std::vector<BYTE>(8, 0), lying}) {
    EXPECT_THROW(BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload), std::invalid_argument);
  }
}

// The test program itself listens, with one window that records and ends the
// loop on the message a test waits for.
class BroadcastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creating the window gives this thread its queue, which the listener needs to hand its work
    // over.
    window = MakeRecorder();
    ListenForSystemBroadcasts();
  }
  HWND MakeRecorder() {
    return CreateWindowHandle([this](HWND, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (msg == WM_DEVICECHANGE) {
        const auto* bytes = reinterpret_cast<const BYTE*>(lParam);
        // The first field of the record is its own size, which tells how many bytes to copy: 16
        // for Devnode.
        received.push_back({wParam, std::vector<BYTE>(bytes, bytes + LoadLE32(bytes))});
        PostQuitMessage(0);
        return TRUE;
      }
      // Kept so that a test can show that nothing but the device change arrived.
      other.push_back(msg);
      return 0;
    });
  }
  void TearDown() override {
    // Listening stops before the queue is reset, so the listener has no more work to hand to it.
    StopListeningForSystemBroadcasts();
    trace::SetSinkForTesting(nullptr);
    testing::ResetThreadQueue();
  }
  // Runs the loop until a window posts WM_QUIT.
  void RunLoop() {
    // The broadcast is handled inside GetMessageA, not by DispatchMessageA. The recorder's WM_QUIT
    // then makes it return 0. Without a device change on its way to the recorder this waits
    // forever.
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  }

  // Built before SetUp and destroyed after TearDown, so listening starts and stops within its
  // lifetime.
  testsupport::Machine machine{"user"};
  HWND window = nullptr;
  std::vector<std::pair<WPARAM, std::vector<BYTE>>> received;
  std::vector<UINT> other;
};

TEST_F(BroadcastTest, SocketAndFolderAreOnlyForThisUser) {
  struct stat st;
  ASSERT_EQ(stat(BroadcastDirectory().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string sock = BroadcastDirectory() + "/" + std::to_string(getpid()) + ".sock";
  ASSERT_EQ(stat(sock.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(IsListeningForSystemBroadcasts());
  StopListeningForSystemBroadcasts();
  EXPECT_NE(stat(sock.c_str(), &st), 0) << "stopping removes the socket";
}

TEST_F(BroadcastTest, ReachesThisProgramsWindowsWithTheirOwnCopyOfThePayload) {
  // An older window that scribbles on what it gets, then the recording window.
  DestroyWindow(window);
  // Byte 12 is the low byte of the devnode. If both windows shared one buffer, the recorder would
  // see 0x47DD instead of 0x4711. The recorder is made again afterwards so that it is the newer
  // window and comes second.
  int scribbled = 0;
  CreateWindowHandle([&](HWND, UINT msg, WPARAM, LPARAM lParam) -> LRESULT {
    if (msg == WM_DEVICECHANGE) {
      reinterpret_cast<BYTE*>(lParam)[12] = 0xDD;
      ++scribbled;
    }
    return TRUE;
  });
  window = MakeRecorder();
  // The result counts programs, not windows: two windows here, but 1.
  EXPECT_EQ(BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, Devnode(0x4711)), 1);
  RunLoop();
  EXPECT_EQ(scribbled, 1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].first, DBT_DEVICEQUERYREMOVE);
  EXPECT_EQ(received[0].second, Devnode(0x4711));
}

TEST_F(BroadcastTest, MalformedAndForbiddenDatagramsAreDroppedUnread) {
  std::vector<std::string> traced;
  setenv("NUVREL_DEBUG", "+session", 1);
  trace::Reconfigure();
  trace::SetSinkForTesting([&](const std::string& line) { traced.push_back(line); });

  auto good = wire::Encode({WM_DEVICECHANGE, DBT_DEVICEQUERYREMOVE, Devnode(3)});
  auto patched = [&](std::size_t offset, DWORD value) {
    auto b = good;
    StoreLE32(&b[offset], value);
    return b;
  };
  std::vector<std::vector<BYTE>> bad = {
      {},
      {1, 2, 3},
      patched(0, 0),
      patched(4, 9),
      patched(8, 999),
      patched(12, WM_CLOSE),
      patched(12, WM_QUIT),
      patched(20, 99),  // size field of the payload
      wire::Encode({WM_QUERYENDSESSION, 0, {0}}),
      std::vector<BYTE>(5000, 0x41),  // longer than any broadcast
  };
  // A raw socket gets around the payload check in BroadcastDeviceChange, so the listener's own
  // checks are what is tested.
  int sock = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = BroadcastDirectory() + "/" + std::to_string(getpid()) + ".sock";
  // The path and its terminating null must fit into sun_path, 108 bytes on Linux.
  std::strcpy(addr.sun_path, path.c_str());
  for (const auto& d : bad)
    ASSERT_EQ(sendto(sock, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
              static_cast<ssize_t>(d.size()));
  // Datagrams from one socket arrive in order: once the good one is through,
  // every bad one has been looked at.
  ASSERT_EQ(sendto(sock, good.data(), good.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
            static_cast<ssize_t>(good.size()));
  close(sock);
  RunLoop();

  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].second, Devnode(3));
  EXPECT_THAT(other, ElementsAre()) << "no WM_CLOSE, WM_QUIT or end of session got through";
  EXPECT_TRUE(IsWindow(window));
  int dropped = 0;
  for (const auto& line : traced)
    if (line.find("broadcast dropped") != std::string::npos) ++dropped;
  // One trace line for each refused datagram, the empty one included.
  EXPECT_EQ(dropped, static_cast<int>(bad.size()));
  unsetenv("NUVREL_DEBUG");
  trace::Reconfigure();
}

TEST_F(BroadcastTest, ReachesAnotherProgramWithThePayloadIntact) {
  testing::Peer peer;
  // Waiting for this line matters: a broadcast sent before the peer listens would not be counted
  // as reaching it.
  ASSERT_EQ(peer.ReadLine(), "ready");
  auto payload = Devnode(0x00C0FFEE, 0x11223344);
  EXPECT_EQ(BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload), 2) << "the peer and this program";
  EXPECT_EQ(peer.ReadLine(), "WM_DEVICECHANGE wParam=0x8001 payload=" + Hex(payload));
  RunLoop();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].second, payload);

  std::string sock = BroadcastDirectory() + "/" + std::to_string(peer.pid()) + ".sock";
  kill(peer.pid(), SIGTERM);
  // A signal is not a logoff, so lParam is 0, and wParam is 1 below because a signal ends the
  // session whatever the windows answer.
  EXPECT_EQ(peer.ReadLine(), "WM_QUERYENDSESSION lParam=0x0");
  EXPECT_EQ(peer.ReadLine(), "WM_ENDSESSION wParam=1 lParam=0x0");
  EXPECT_EQ(peer.ReadLine(), "exit");
  EXPECT_EQ(peer.Wait(), 0);
  struct stat st;
  EXPECT_NE(stat(sock.c_str(), &st), 0) << "a program that ends normally takes its socket away";
}

TEST_F(BroadcastTest, SocketsOfEndedProgramsAreRemoved) {
  std::string dir = BroadcastDirectory();
  {
    testing::Peer peer;
    ASSERT_EQ(peer.ReadLine(), "ready");
    std::string sock = dir + "/" + std::to_string(peer.pid()) + ".sock";
    kill(peer.pid(), SIGKILL);  // no chance to clean up
    EXPECT_EQ(peer.Wait(), -1);
    struct stat st;
    // The socket file outlives the killed process; the broadcast that follows finds nobody behind
    // it and removes it.
    ASSERT_EQ(stat(sock.c_str(), &st), 0);
    EXPECT_EQ(BroadcastDeviceChange(DBT_DEVICEARRIVAL, Devnode(1)), 1) << "only this program still listens";
    EXPECT_NE(stat(sock.c_str(), &st), 0);
  }
  // The broadcast went to this program too; this handles it and uses up the WM_QUIT it causes.
  RunLoop();
  // A socket file left by a process that no longer exists goes when listening starts.
  StopListeningForSystemBroadcasts();
  // Above the largest process id Linux gives out (4194304), so no running process can own it.
  std::string stale = dir + "/999999999.sock";
  std::ofstream(stale).put('x');
  ListenForSystemBroadcasts();
  struct stat st;
  EXPECT_NE(stat(stale.c_str(), &st), 0);
}

}  // namespace
}  // namespace nuvrel::user
