/*
 * Drives the wave driver through the public winmm calls, from device enumeration to card messages
 * sent on an open handle. The fixture registers the driver module, installs a described machine
 * and unloads the drivers on both sides of a test, so a test's first winmm call meets the
 * description in force at that moment. That order matters most to the last test, which replaces
 * the hardware file before it makes its first call.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "card/codes.h"
#include "card/hardware.h"
#include "card/installation.h"
#include "card/module.h"
#include "card/records.h"
#include "testsupport/machine.h"
#include "winbase/bytes.h"
#include "winmm/driver.h"
#include "winmm/wave.h"
#include "wow32/wow32.h"

namespace card = nuvrel::card;

namespace {

// The control format: PCM stereo 44100 Hz 16 bit with the extension "CTRL".
std::array<BYTE, 23> ControlFormat(const char* ext = "CTRL") {
  // Bytes 0 to 17 are laid out as a WAVEFORMATEX: block align 4 is 2 channels of 2 bytes, and
  // 176400 is 44100 times 4. The size field at offset 16 announces the 4 extension bytes copied to
  // offset 18, so the copy ends at byte 21 and the last array byte stays zero.
  std::array<BYTE, 23> f{};
  nuvrel::StoreLE16(f.data(), 1);
  nuvrel::StoreLE16(f.data() + 2, 2);
  nuvrel::StoreLE32(f.data() + 4, 44100);
  nuvrel::StoreLE32(f.data() + 8, 176400);
  nuvrel::StoreLE16(f.data() + 12, 4);
  nuvrel::StoreLE16(f.data() + 14, 16);
  nuvrel::StoreLE16(f.data() + 16, 4);
  std::memcpy(f.data() + 18, ext, 4);
  return f;
}

class WaveDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    card::RegisterDriverModule();
    card::InstallOptions options;
    options.hardware.cards.push_back(card::CardDescription{0x2222, {}, -1, false, false, {}});
    options.hardware.foreign.push_back({card::Direction::out, "Onboard Audio", 1, 2, card::kForeignFirst});
    card::Install(options);
    nuvrel::winmm::UnloadDriversForTesting();
  }
  void TearDown() override { nuvrel::winmm::UnloadDriversForTesting(); }
  nuvrel::testsupport::Machine machine_;
};

}  // namespace

TEST_F(WaveDriverTest, WinmmEnumeratesTheCardsWithTheirIdentifiersAndNames) {
  // Two cards with six devices in each direction give 12, and the foreign output makes 13. It is
  // enumerated first, so the second card's outputs begin at 1 + 6 = 7, while its last input is 11.
  ASSERT_EQ(waveOutGetNumDevs(), 13u);
  ASSERT_EQ(waveInGetNumDevs(), 12u);
  WAVEOUTCAPSA out{};
  ASSERT_EQ(waveOutGetDevCapsA(0, &out, sizeof out), MMSYSERR_NOERROR);
  EXPECT_EQ(out.wMid, 1);
  EXPECT_STREQ(out.szPname, "Onboard Audio");
  ASSERT_EQ(waveOutGetDevCapsA(7, &out, sizeof out), MMSYSERR_NOERROR);
  EXPECT_EQ(out.wMid, 190);
  EXPECT_EQ(out.wPid, 13);
  EXPECT_STREQ(out.szPname, "Zentam Analog Out II");
  WAVEINCAPSA in{};
  ASSERT_EQ(waveInGetDevCapsA(11, &in, sizeof in), MMSYSERR_NOERROR);
  EXPECT_EQ(in.wPid, 18);
  EXPECT_STREQ(in.szPname, "Zentam ADAT In 15-16");
}

TEST_F(WaveDriverTest, OnlyTheControlFormatOpensAndItsHandleTakesTheCardsMessages) {
  auto ctrl = ControlFormat();
  auto other = ControlFormat("DATA");
  HWAVEOUT h = nullptr;
  // Device 1 is the first card's first output, so the extension is the one thing that differs from
  // an accepted open.
  EXPECT_EQ(waveOutOpen(&h, 1, reinterpret_cast<const WAVEFORMATEX*>(other.data()), 0, 0, 0), WAVERR_BADFORMAT);
  EXPECT_EQ(waveOutOpen(&h, 0, reinterpret_cast<const WAVEFORMATEX*>(ctrl.data()), 0, 0, 0), MMSYSERR_NOTSUPPORTED)
      << "a foreign device is not the card's";
  ASSERT_EQ(waveOutOpen(&h, 7, reinterpret_cast<const WAVEFORMATEX*>(ctrl.data()), 0, 0, 0), MMSYSERR_NOERROR);
  DWORD vp = WOWGlobalAllocLock16(GMEM_ZEROINIT, 4, nullptr);
  EXPECT_EQ(waveOutMessage(h, card::WODM_GETDEVNODE, vp, 0), MMSYSERR_NOERROR);
  BYTE b[4];
  nuvrel::wow32::ReadBlock(vp, 0, b);
  EXPECT_EQ(nuvrel::LoadLE32(b), 0x2222u);
  // The source is the first byte of the packed value, so the 2 sent here comes back as b[0] below.
  EXPECT_EQ(waveOutMessage(h, card::WODM_SETSOURCE, card::OutputSource{2, 0, 1, 0}.Value(), 0), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutMessage(h, card::WODM_GETSOURCE, vp, 0), MMSYSERR_NOERROR);
  nuvrel::wow32::ReadBlock(vp, 0, b);
  EXPECT_EQ(b[0], card::kSourceAnalogInput);
  EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveDriverTest, AnUnusableDescriptionLoadsNoDeviceAndSaysWhy) {
  {
    // Written before the first winmm call, which is when the description is read. The Missing
    // entry stands on the third line, the number the message must name.
    std::FILE* f = std::fopen(card::HardwareFilePath().c_str(), "w");
    std::fputs("[Card1]\nDevNode=0x1\nMissing=in:everything\n", f);
    std::fclose(f);
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(waveOutGetNumDevs(), 0u);
  EXPECT_EQ(waveInGetNumDevs(), 0u);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Nuvrel.DRV: line 3: Missing lists devices"), std::string::npos) << err;
}
