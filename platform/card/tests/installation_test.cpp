/*
 * These tests run the installer against an emulated Windows machine and read the outcome back
 * through the profile functions, the registry and plain files. Each test builds its Machine first,
 * because the installer calls and the ini names that follow work on the machine's own Windows
 * directory. Install lays the driver down, CheckInstallation reports it part by part, and
 * EnsureDefaultInstallation decides whether anything has to be laid down. Several tests put the
 * machine into an awkward state beforehand, then check both what was written and what was left
 * alone.
 */
#include "card/installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "card/hardware.h"
#include "card/reg_key.h"
#include "testsupport/machine.h"
#include "testsupport/process.h"
#include "profile/profile.h"
#include "winbase/windir.h"

using namespace nuvrel;
using namespace nuvrel::card;

namespace {
// A missing key and an empty value both come back as "", so a comparison with "" cannot tell them
// apart. Values longer than 255 characters are cut to fit the buffer.
std::string Ini(const char* section, const char* key, const char* file) {
  char buf[256];
  GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  return buf;
}
int Present(const std::vector<InstallItem>& items) {
  int n = 0;
  for (const auto& i : items) n += i.present;
  return n;
}
}  // namespace

TEST(Installation, LaysDownEveryPartTheRemoverTakesAway) {
  testsupport::Machine machine;
  auto before = CheckInstallation();
  EXPECT_EQ(Present(before), 0) << "a fresh machine has nothing of the driver";
  EXPECT_FALSE(DriverInstalled());

  Install();
  auto after = CheckInstallation();
  for (const auto& item : after) EXPECT_TRUE(item.present) << item.what << ": " << item.detail;
  // Absent parts are listed too, with present false, so the list has the same length before and
  // after.
  EXPECT_EQ(after.size(), before.size());
  EXPECT_TRUE(DriverInstalled());

  EXPECT_EQ(Ini("drivers", "wave", "system.ini"), "Nuvrel.DRV");
  EXPECT_EQ(Ini("MMCPL", "NuvrelApplet", "control.ini").empty(), false);
  EXPECT_EQ(LoadHardwareFile().cards.size(), 1u) << "one ready card";
  EXPECT_EQ(LoadHardwareFile().States().states[0], 1);
  // The wave driver's media resource names a software key that exists.
  RegKey entry;
  ASSERT_EQ(entry.Open(HKEY_LOCAL_MACHINE, (std::string(kMediaWaveKey) + "\\" + kMediaWaveEntry).c_str()),
            ERROR_SUCCESS);
  char soft[256];
  DWORD type = 0, size = sizeof soft;
  // size goes in as the buffer's capacity and comes back as the length of the value, which is then
  // opened as a path under HKEY_LOCAL_MACHINE.
  ASSERT_EQ(RegQueryValueExA(entry.get(), "SoftwareKey", nullptr, &type, reinterpret_cast<BYTE*>(soft), &size),
            ERROR_SUCCESS);
  RegKey software;
  EXPECT_EQ(software.Open(HKEY_LOCAL_MACHINE, soft), ERROR_SUCCESS);
}

TEST(Installation, CheckNamesWhatIsMissingItemByItem) {
  testsupport::Machine machine;
  Install();
  std::remove((SystemDirectory() + "/nuvrela.rbt").c_str());
  std::ofstream(SystemDirectory() + "/Nuvrel.DRV") << "[Card1]\nDevNode=oops\n";
  RegDeleteKeyA(HKEY_CURRENT_USER, kUserAsioKey);
  auto items = CheckInstallation();
  std::vector<std::string> missing;
  for (const auto& i : items)
    if (!i.present) missing.push_back(i.what + (i.detail.empty() ? "" : " (" + i.detail + ")"));
  // Must stop the test on a mismatch, since the lines below index three entries. They come in the
  // check's order, with the registry key ahead of the files, not in the order of the damage.
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_NE(missing[0].find("HKCU\\SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam"), std::string::npos) << missing[0];
  EXPECT_NE(missing[1].find("file Nuvrel.DRV (not usable: "), std::string::npos) << missing[1];
  EXPECT_NE(missing[1].find("line 2"), std::string::npos) << missing[1];
  EXPECT_NE(missing[2].find("file nuvrela.rbt"), std::string::npos) << missing[2];
}

TEST(Installation, AnotherWaveDriverKeepsItsLineAndReinstallingAddsNothingTwice) {
  testsupport::Machine machine;
  WritePrivateProfileStringA("drivers", "wave", "sb16.drv", "system.ini");
  Install();
  // The second run has to recognise the driver's line under wave1; otherwise it would take wave2
  // as well and leave a second OEM file.
  Install();
  EXPECT_EQ(Ini("drivers", "wave", "system.ini"), "sb16.drv");
  EXPECT_EQ(Ini("drivers", "wave1", "system.ini"), "Nuvrel.DRV");
  EXPECT_EQ(Ini("drivers", "wave2", "system.ini"), "");
  int oemFiles = 0;
  for (const auto& f : std::vector<std::string>{"OEM0.INF", "OEM1.INF"})
    oemFiles += std::ifstream(WindowsDirectory() + "/INF/" + f).good();
  EXPECT_EQ(oemFiles, 1);
}

TEST(Installation, DefaultInstallationOnlyWhereNoDriverIsAndAHandEditedDescriptionStays) {
  testsupport::Machine machine;
  HardwareDescription mine;  // no card at all, by hand
  // -17 serves as a marker: a default installation has 1 here, so an overwritten description would
  // show.
  mine.states = std::array<std::int32_t, 5>{-17, 0, 0, 0, 0};
  SaveHardwareFile(mine);
  // The saved description alone does not count as an installation: the first call still lays the
  // driver down around it, and only the second finds it installed.
  EXPECT_EQ(EnsureDefaultInstallation(), DriverSetup::laidDown);
  EXPECT_EQ(LoadHardwareFile().States().states[0], -17) << "the description on the machine stays";
  EXPECT_EQ(EnsureDefaultInstallation(), DriverSetup::installed) << "installed once is enough";

  InstallOptions two;
  // The options already hold one card, so this one becomes the second. Its 0x77 appears in
  // decimal, 119, in the section "Nuvrel 2".
  two.hardware.cards.push_back(CardDescription{0x77, {}, -1, false, false, {}});
  Install(two);
  EXPECT_EQ(LoadHardwareFile().cards.size(), 2u);
  EXPECT_EQ(Ini("Nuvrel 2", "DevNode", "system.ini"), "119");
}

// After a removal (system.ini without the driver's line, no module file) the
// machine stays without the driver, whichever part of it is left.
TEST(Installation, ARemovedDriverIsNotLaidDownAgain) {
  testsupport::Machine machine;
  Install();
  const std::string drv = HardwareFilePath();
  // A null value deletes the key itself instead of leaving it empty.
  ASSERT_TRUE(WritePrivateProfileStringA("drivers", "wave", nullptr, "system.ini"));
  ASSERT_EQ(std::remove(drv.c_str()), 0);
  // Taken after the removal and before the call, so that a byte-for-byte comparison shows whether
  // the call wrote to the registry.
  std::ifstream in(machine.WinDir() + "/SYSTEM.REG", std::ios::binary);
  std::string registry(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(EnsureDefaultInstallation(), DriverSetup::notInstalled);
  EXPECT_FALSE(std::ifstream(drv).good());
  EXPECT_EQ(Ini("drivers", "wave", "system.ini"), "");
  std::ifstream again(machine.WinDir() + "/SYSTEM.REG", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), registry) << "the registry is not touched";
  EXPECT_EQ(NotInstalledText(), "the Zentam driver is not installed in " + machine.WinDir() +
                                    "; install it with zentam-setup");
}

// The wave driver keys that are read (wave, wave1 to wave9) are the only ones
// written: a driver under any of them, written by hand with a path, counts;
// with every key taken by other drivers the installation is refused before
// anything is written.
TEST(Installation, TheDriverLineGoesUnderAKeyThatIsReadOrTheInstallationIsRefused) {
  testsupport::Machine machine;
  const std::string systemIni = machine.WinDir() + "/system.ini";
  // Fills the first count keys, starting with plain "wave": 9 takes wave to wave8 and leaves wave9
  // free, 10 takes them all.
  auto takeKeys = [](int count) {
    for (int n = 0; n < count; ++n)
      WritePrivateProfileStringA("drivers", n == 0 ? "wave" : ("wave" + std::to_string(n)).c_str(),
                                 ("other" + std::to_string(n) + ".drv").c_str(), "system.ini");
  };
  takeKeys(9);
  Install();
  EXPECT_EQ(Ini("drivers", "wave9", "system.ini"), "Nuvrel.DRV");
  EXPECT_TRUE(DriverInstalled());

  // Written by hand as a path under a key in the middle: no second line.
  WritePrivateProfileStringA("drivers", "wave9", "other9.drv", "system.ini");
  // Spaces, directory and upper case all differ from what Install writes, yet the entry must still
  // be recognised as the driver.
  WritePrivateProfileStringA("drivers", "wave4", " C:\\WINDOWS\\SYSTEM\\NUVREL.DRV ", "system.ini");
  Install();
  EXPECT_TRUE(DriverInstalled());
  EXPECT_EQ(Ini("drivers", "wave9", "system.ini"), "other9.drv");
  EXPECT_EQ(Ini("drivers", "wave10", "system.ini"), "");

  // Every key names another driver: refused, nothing of the machine changes.
  testsupport::Machine full;
  // The lambda holds no machine of its own; "system.ini" now means the one in full's directory.
  takeKeys(10);
  std::ifstream in(full.WinDir() + "/system.ini", std::ios::binary);
  const std::string before(std::istreambuf_iterator<char>(in), {});
  try {
    Install();
    // Reached only when Install does not throw, which would otherwise pass unnoticed.
    ADD_FAILURE() << "installed";
  } catch (const InstallError& e) {
    EXPECT_NE(std::string(e.what()).find("system.ini [drivers]"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("wave to wave9"), std::string::npos) << e.what();
  }
  std::ifstream after(full.WinDir() + "/system.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
  EXPECT_EQ(Ini("drivers", "wave10", "system.ini"), "");
  struct stat st;
  // A non-zero lstat means nothing exists at that path, not even a dangling link.
  for (const char* untouched : {"/SYSTEM.REG", "/USER.REG", "/control.ini", "/system"})
    EXPECT_NE(lstat((full.WinDir() + untouched).c_str(), &st), 0) << untouched;
  EXPECT_FALSE(DriverInstalled());
}

// The installation's own files are written through temporary files made
// exclusively under names no one can predict: a link planted at the name
// earlier versions used is never written through, and what a killed earlier
// run left behind is swept away.
TEST(Installation, TemporaryFilesAreNeverWrittenThroughALinkAndLeftoversAreSwept) {
  testsupport::Machine machine;
  // The id of a process that has already ended, so a temporary file bearing it has no living
  // owner.
  const pid_t ended = testsupport::EndedProcessId();
  const std::string system = SystemDirectory();
  const std::string outside = machine.Root() + "/outside.txt";
  std::ofstream(outside) << "not the machine's";
  // Install runs in this same process, so getpid() gives the very suffix that a name built from
  // the process id would get.
  for (const char* name : {"Nuvrel.VXD", "nuvrcfg.dll", "Nuvrel95.exe"})
    ASSERT_EQ(symlink(outside.c_str(), (system + "/" + name + ".tmp" + std::to_string(getpid())).c_str()), 0);
  const std::string leftover = system + "/nuvrela.rbt.tmp" + std::to_string(ended);
  // The second form of leftover, a hidden name without a process id; both forms must be gone after
  // Install.
  const std::string hidden = system + "/.nuvrela.rbt.~x1Y2z3";
  std::ofstream(leftover) << "killed";
  std::ofstream(hidden) << "killed";

  Install();
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not the machine's");
  struct stat st;
  for (const char* name : {"Nuvrel.VXD", "nuvrcfg.dll", "Nuvrel95.exe"}) {
    // lstat looks at the entry itself, where stat would follow a link and report the regular file
    // behind it.
    ASSERT_EQ(lstat((system + "/" + name).c_str(), &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name << " is the installation's own file";
  }
  EXPECT_NE(lstat(leftover.c_str(), &st), 0);
  EXPECT_NE(lstat(hidden.c_str(), &st), 0);
}
