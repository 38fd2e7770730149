/*
 * Runs the control-handle functions against a fake wave driver that logs messages and open formats
 * and counts open handles. The tests open handles through a table filled by a real discovery, then
 * compare the logged device ids with the slots they expect, or look at which array elements were
 * filled or cleared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "manager/driver/discovery.h"
#include "manager/driver/messages.h"
#include "fake_driver.h"
#include "winmm/driver.h"
#include "vcl/exceptions.h"

using namespace nuvrel::manager;
using namespace nuvrel::manager::testing;
namespace vcl = nuvrel::vcl;

namespace {
class ControlHandles : public ::testing::Test {
 protected:
  void SetUp() override {
    AddCard(0);
    AddCard(1);
    DiscoverCards(table);
    // Discovery opens a handle per card to read its device node; clearing the logs leaves only
    // what the test itself opens.
    FakeDriver().messages.clear();
    FakeDriver().openFormats.clear();
  }
  // Device ids of the opens, in order.
  std::vector<UINT> OpenedDevices(bool output) {
    std::vector<UINT> ids;
    for (const auto& m : FakeDriver().messages)
      if (m.output == output && m.message == (output ? WODM_OPEN : WIDM_OPEN)) ids.push_back(m.device);
    return ids;
  }
  FakeMachine machine;
  CardTableData table;
};
}  // namespace

TEST_F(ControlHandles, StereoKindsOpenTwoHandlesPerCardCardMajor) {
  ControlHandle h[4] = {};
  OpenControlHandles(table, nullptr, kKindAnalog, false, 0, 1, 0, 1, h);
  // Slot 6 is the analog device of card 1. Each id is expected twice because channels 0 and 1
  // share one stereo device.
  auto in0 = static_cast<UINT>(table.waveInId[0]), in6 = static_cast<UINT>(table.waveInId[6]);
  EXPECT_EQ(OpenedDevices(false), (std::vector<UINT>{in0, in0, in6, in6}));
  for (auto handle : h) EXPECT_NE(handle, 0u);
  EXPECT_NE(h[0], h[1]);
}

TEST_F(ControlHandles, AdatChannelsOpenTwoHandlesOnEachPairDevice) {
  ControlHandle h[8] = {};
  OpenControlHandles(table, nullptr, 2, true, 0, 7, 0, 0, h);
  std::vector<UINT> expected;
  // Channel / 2 runs over 0, 0, 1, 1 and so on, added to the ADAT offset 2.
  for (int slot : {2, 2, 3, 3, 4, 4, 5, 5}) expected.push_back(static_cast<UINT>(table.waveOutId[slot]));
  EXPECT_EQ(OpenedDevices(true), expected);
}

TEST_F(ControlHandles, OpenWithTheCtrlFormat) {
  ControlHandle h = 0;
  OpenControlHandle(table, true, nullptr, DeviceSlot(1, kKindDigital), h);
  ASSERT_EQ(FakeDriver().openFormats.size(), 1u);
  // The driver should see 22 bytes: 18 of header and the 4 that cbSize announces, without the
  // trailing zero.
  std::vector<BYTE> expected(kControlFormat.begin(), kControlFormat.begin() + 22);
  EXPECT_EQ(FakeDriver().openFormats[0], expected);
  EXPECT_EQ(std::string(kControlFormat.begin() + 18, kControlFormat.begin() + 22), "CTRL");
}

TEST_F(ControlHandles, LastCardBelowFirstOpensNothing) {
  ControlHandle h[2] = {};
  OpenControlHandles(table, nullptr, kKindAnalog, true, 0, 1, 1, 0, h);
  EXPECT_TRUE(OpenedDevices(true).empty());
}

TEST_F(ControlHandles, MissingDeviceRaisesTheSilentAbortWithoutAnOpenAndKeepsEarlierHandles) {
  ControlHandle h[6] = {};
  // Cards 0 and 1 take four opens; slot 12 of card 2 is empty, so the fifth aborts before reaching
  // the driver.
  EXPECT_THROW(OpenControlHandles(table, nullptr, kKindAnalog, true, 0, 1, 0, 2, h), vcl::EAbort);
  EXPECT_EQ(OpenedDevices(true).size(), 4u);
  EXPECT_NE(h[3], 0u);
  EXPECT_EQ(h[4], 0u);
  CloseControlHandles(true, 6, h);
}

TEST_F(ControlHandles, FailingOpenRaisesTheSilentAbort) {
  FakeDriver().ins[0].failOpen = true;
  ControlHandle h = 0;
  EXPECT_THROW(OpenControlHandle(table, false, nullptr, 0, h), vcl::EAbort);
  EXPECT_EQ(h, 0u);
}

TEST_F(ControlHandles, CloseSkipsZerosAndClearsClosedHandles) {
  ControlHandle h[4] = {};
  OpenControlHandles(table, nullptr, kKindAnalog, true, 0, 1, 0, 0, std::span(h, 2));
  // Moving the second handle to the end leaves zeros at 1 and 2. A close that stopped at the first
  // zero would leave this one open.
  h[3] = h[1];
  h[1] = 0;
  CloseControlHandles(true, 4, h);
  for (auto handle : h) EXPECT_EQ(handle, 0u);
  EXPECT_EQ(FakeDriver().openHandles, 0);
}
