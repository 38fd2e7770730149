// The removal steps one by one, on a machine laid down by the test.
#include "remover/removal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "remover/glob.h"
#include "remover/remove_error.h"
#include "remover/tests/machine.h"
#include "shell/autostart.h"
#include "testsupport/process.h"
#include "vcl/exceptions.h"

namespace nuvrel::remover {
namespace {

using testing::Machine;

// Both this path and the media path below are relative to HKEY_LOCAL_MACHINE and carry no leading
// backslash; the tests append "\\" and an entry name to the media path themselves.
const std::string kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string kMedia = "System\\CurrentControlSet\\Control\\MediaResources\\Wave";
const std::string kClass = "System\\CurrentControlSet\\Services\\Class\\MEDIA";

// Googletest builds a new fixture object for each test, so a TEST_F starts with a Machine of its
// own. Tests that loop over a table share one Machine between their cases and have to lay it down
// again or clean up after each round.
class RemovalTest : public ::testing::Test {
 protected:
  Machine machine;
};

// --- Registry ---------------------------------------------------------------

TEST_F(RemovalTest, RegistryStepTakesTheCardsKeysWithTheirSubkeysAndLeavesTheirNeighbours) {
  // The order matters: the installation is laid down first, then the system directory is read and
  // handed to Removal, then a single step is called. Nothing but the registry step runs here, so
  // the checks below judge that step alone.
  machine.LayDownInstallation();
  Removal(ReadSystemDirectory()).RemoveRegistryEntries();

  for (const auto& key : Machine::InstalledKeys()) EXPECT_FALSE(Machine::KeyExists(key.root, key.path)) << key.path;
  for (const auto& key : Machine::NeighbourKeys()) EXPECT_TRUE(Machine::KeyExists(key.root, key.path)) << key.path;
  // The Run key itself is shared with other programs, so the step has to delete single values from
  // it. Both manager values must go while SystemTray, a value in the same key, survives.
  EXPECT_FALSE(Machine::ValueExists(HKEY_LOCAL_MACHINE, kRun, "NuvrelManager"));
  EXPECT_FALSE(Machine::ValueExists(HKEY_LOCAL_MACHINE, kRun, "RunNuvrelManager"));
  EXPECT_TRUE(Machine::ValueExists(HKEY_LOCAL_MACHINE, kRun, "SystemTray"));
}

// Keys that are absent count as already removed. Another device is put below ENUM\PCI so that the
// parent branch exists and the step has to tell a missing card from a missing branch.
TEST_F(RemovalTest, RegistryStepOnAMachineWithoutTheCardSucceeds) {
  Machine::CreateKey(HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_8086&DEV_7000");
  EXPECT_NO_THROW(Removal(ReadSystemDirectory()).RemoveRegistryEntries());
  EXPECT_TRUE(Machine::KeyExists(HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_8086&DEV_7000"));
}

// The Run key's twin: the manager's autostart entry of this machine goes; the
// entries of other machines and of other programs stay.
TEST_F(RemovalTest, AutostartStepTakesThisMachinesEntryAndNothingElse) {
  // The two entries start the same program and differ only in the Windows folder they were written
  // for. A step that matched by program path would take both, so the match has to be made on the
  // machine's folder.
  const std::string manager = machine.Root() + "/bin/Nuvrel95";
  const std::string otherMachine = machine.Root() + "/other/windows";
  autostart::WriteEntry(manager, machine.Windows());
  autostart::WriteEntry(manager, otherMachine);
  const std::string otherProgram = machine.Config() + "/autostart/other-program.desktop";
  Machine::Write(otherProgram, "[Desktop Entry]\nType=Application\nName=Other\nExec=other\n");
  // Without this precondition the check after the step would also pass if the entry had never been
  // written.
  ASSERT_TRUE(autostart::HasEntry(machine.Windows()));

  Removal(ReadSystemDirectory()).RemoveAutostartEntry();
  EXPECT_FALSE(autostart::HasEntry(machine.Windows()));
  EXPECT_TRUE(autostart::HasEntry(otherMachine));
  EXPECT_TRUE(Machine::Exists(otherProgram));
  // Nothing there to remove is no failure either.
  EXPECT_NO_THROW(Removal(ReadSystemDirectory()).RemoveAutostartEntry());
}

// One row describes an entry, the key its SoftwareKey value names, and which of the two must be
// gone afterwards. targetRemoved is compared only in rows with targetExists set.
struct MediaCase {
  const char* entry;        // name below MediaResources\Wave
  const char* softwareKey;  // value "SoftwareKey"; nullptr: none
  bool targetExists;        // the key the value names is laid down
  bool entryRemoved;
  bool targetRemoved;
};

// The entry and the key it names are judged separately. Nuvrel.DRV<0000> names MEDIA\0001, so both
// go; Nuvrel.DRV<0005> names MEDIA itself, so the entry goes but the key, which holds other
// drivers' keys as well, stays. An entry with a missing, empty or dangling value is still removed,
// and mmsystem.dll<0000> keeps both its entry and MEDIA\0003.
TEST_F(RemovalTest, MediaResourcesEntriesOfTheWaveDriverGoWithTheDriverKeyTheyName) {
  const MediaCase cases[] = {
      {"Nuvrel.DRV<0000>", "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001", true, true, true},
      {"nuvrel.drv<0001>", "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0002", true, true, true},
      {"Nuvrel.DRV<0002>", nullptr, false, true, false},
      {"Nuvrel.DRV<0003>", "", false, true, false},
      {"Nuvrel.DRV<0004>", "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0009", false, true, false},
      {"mmsystem.dll<0000>", "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0003", true, false, false},
      // Values that reach beyond one driver's key: the entry goes, the key stays.
      {"Nuvrel.DRV<0005>", "System\\CurrentControlSet\\Services\\Class\\MEDIA", true, true, false},
      {"Nuvrel.DRV<0006>", "SOFTWARE\\ASIO", true, true, false},
  };
  // All rows are laid down before the one run below, so they act on each other as on a real
  // machine: if the row naming MEDIA took that key, it would also take MEDIA\0003, which the
  // mmsystem.dll row expects to find.
  for (const MediaCase& c : cases) {
    Machine::CreateKey(HKEY_LOCAL_MACHINE, kMedia + "\\" + c.entry);
    if (c.softwareKey) Machine::SetString(HKEY_LOCAL_MACHINE, kMedia + "\\" + c.entry, "SoftwareKey", c.softwareKey);
    // Creating a Settings subkey also creates the named key above it, and it means the driver's
    // key can only go if its subkeys are deleted with it.
    if (c.targetExists) Machine::CreateKey(HKEY_LOCAL_MACHINE, std::string(c.softwareKey) + "\\Settings");
  }
  Removal(ReadSystemDirectory()).RemoveRegistryEntries();
  for (const MediaCase& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(Machine::KeyExists(HKEY_LOCAL_MACHINE, kMedia + "\\" + c.entry), !c.entryRemoved);
    // The guard also keeps a null softwareKey away from KeyExists, since the row without a value
    // has targetExists false.
    if (c.targetExists) {
      EXPECT_EQ(Machine::KeyExists(HKEY_LOCAL_MACHINE, c.softwareKey), !c.targetRemoved);
    }
  }
}

// DriverSoftwareKey returns the key to delete, or an empty string when the value must not be
// followed. One leading backslash is dropped and the spelling is otherwise kept; the comparison
// with Services\Class ignores case. At least two names must follow that prefix, so Class\MEDIA is
// refused and Class\MEDIA\0001 accepted. ClassX fails because the prefix has to end at a whole
// name, and empty or blank names, as in a doubled or trailing backslash, are refused too.
TEST(DriverSoftwareKeyTest, FollowsOnlyValuesNamingOneDriversKeyBelowTheClassKeys) {
  const struct {
    const char* value;
    const char* key;
  } cases[] = {
      {"System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001",
       "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001"},
      {"\\System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001",
       "System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001"},
      {"SYSTEM\\CURRENTCONTROLSET\\SERVICES\\CLASS\\media\\0001\\Drivers",
       "SYSTEM\\CURRENTCONTROLSET\\SERVICES\\CLASS\\media\\0001\\Drivers"},
      {"", ""},
      {"System\\CurrentControlSet\\Services\\Class", ""},
      {"System\\CurrentControlSet\\Services\\Class\\MEDIA", ""},
      {"System\\CurrentControlSet\\Services\\ClassX\\MEDIA\\0001", ""},
      {"System\\CurrentControlSet\\Services\\Class\\MEDIA\\\\0001", ""},
      {"System\\CurrentControlSet\\Services\\Class\\MEDIA\\0001\\", ""},
      {"System\\CurrentControlSet\\Services\\Class\\ \\0001", ""},
      {"SOFTWARE", ""},
      {"\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(DriverSoftwareKey(c.value), c.key) << c.value;
}

// A key that cannot be deleted stops the step there: it is named in the
// error, and nothing after it in the step's order is touched.
TEST_F(RemovalTest, AKeyThatCannotBeDeletedStopsTheRegistryStepWithError1NamingIt) {
  machine.LayDownInstallation();
  const auto keys = Machine::InstalledKeys();
  const std::string softwareKey = kClass + "\\0001";
  // Each installed key takes a turn as the one that fails. This relies on InstalledKeys listing
  // the keys in the order the step deletes them. With failing at 1, key 0 may be gone while key 1
  // and those after it must remain; from index 3 on, the autostart value must already be gone as
  // well.
  for (std::size_t failing = 0; failing < keys.size(); ++failing) {
    SCOPED_TRACE(keys[failing].path);
    registry::testing::FailDeletionOf(keys[failing].root, keys[failing].path);
    try {
      Removal(ReadSystemDirectory()).RemoveRegistryEntries();
      // Reached only if the step returned normally; without it a step that swallowed the failure
      // would slip past the checks in the catch block.
      ADD_FAILURE() << "no error";
    } catch (const ERemoveError& error) {
      EXPECT_EQ(error.Code(), kErrorRegistry);
      EXPECT_EQ(error.Message(), "Error while removing Zentam components.\r\nCould not remove registry entry " +
                                     keys[failing].path + ".");
    }
    // The loop starts at the failing key itself, because a key named in the error must still be
    // there, not half removed.
    for (std::size_t later = failing; later < keys.size(); ++later)
      EXPECT_TRUE(Machine::KeyExists(keys[later].root, keys[later].path)) << keys[later].path;
    // The autostart values go between the card's keys and the ASIO key.
    EXPECT_EQ(Machine::ValueExists(HKEY_LOCAL_MACHINE, kRun, "NuvrelManager"), failing < 3);
    // The forced failure has to be lifted before the next round. Otherwise the earlier key would
    // stop the step again and the message would name that key instead of the one now being tested.
    // Laying the installation down again brings back the keys this round did delete.
    registry::testing::ClearDeletionFailures();
    machine.LayDownInstallation();
  }
  (void)softwareKey;
}

// A registry file that cannot be read is no registry without the card's keys:
// the step stops at the first key it cannot judge, and the file stays as it was.
TEST_F(RemovalTest, ARegistryFileThatCannotBeReadStopsTheRegistryStepWithError1) {
  // SYSTEM.REG is met at the very first key. With USER.REG damaged the step gets through the local
  // machine's keys and stops only at the ASIO key of the current user, so the key in the message
  // shows which file could not be judged.
  const struct {
    const char* file;
    const char* key;  // the first key of the step read from that file
  } cases[] = {{"SYSTEM.REG", "ENUM\\PCI\\VEN_7A3C&DEV_5B11"}, {"USER.REG", "SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Laid down in each round, since the USER.REG round runs after a round that may have changed
    // the registry, and it needs the local machine's keys readable on the way to the ASIO key.
    machine.LayDownInstallation();
    const std::string file = machine.InWindows(c.file);
    const std::string kept = Machine::Read(file);
    // The header is a valid one, but the value line stands before any [key] line and so belongs to
    // no key. That makes the file unreadable as a registry without making it empty or missing.
    const std::string damaged = "REGEDIT4\r\n\r\n\"Name\"=\"a value before any key\"\r\n";
    Machine::Write(file, damaged);
    try {
      Removal(ReadSystemDirectory()).RemoveRegistryEntries();
      ADD_FAILURE() << "no error";
    } catch (const ERemoveError& error) {
      EXPECT_EQ(error.Code(), kErrorRegistry);
      EXPECT_EQ(error.Message(),
                "Error while removing Zentam components.\r\nCould not remove registry entry " + std::string(c.key) + ".");
    }
    // The damaged bytes must survive exactly. Treating the file as an empty registry and writing
    // it back would destroy whatever could still be recovered from it.
    EXPECT_EQ(Machine::Read(file), damaged);
    // Puts the readable content back so that the next round can lay down its installation in a
    // registry that parses.
    Machine::Write(file, kept);
  }
}

// --- system.ini and control.ini ------------------------------------------------

TEST_F(RemovalTest, SystemIniLosesTheSectionsNamedNuvrelUpToTheirFirstBlank) {
  // Section names alone decide. [NUVREL], [nuvrel extra] and [Nuvrel 2] go with their lines, while
  // [Nuvrel.DRV], [NuvrelX] and [XNuvrel] stay. The line wave=Nuvrel.DRV in [drivers] also stays,
  // because values are not looked at.
  Machine::Write(machine.InWindows("system.ini"),
                 "[boot]\r\nshell=Explorer.exe\r\n[drivers]\r\nwave=Nuvrel.DRV\r\n[NUVREL]\r\na=1\r\n"
                 "[nuvrel extra]\r\nb=2\r\n[Nuvrel 2]\r\nc=3\r\n[Nuvrel.DRV]\r\nd=4\r\n[NuvrelX]\r\ne=5\r\n"
                 "[XNuvrel]\r\nf=6\r\n");
  Removal(ReadSystemDirectory()).UpdateSystemIni();
  // The whole text is compared, so the remaining sections must keep their order, their spelling
  // and their CRLF line ends.
  EXPECT_EQ(Machine::Read(machine.InWindows("system.ini")),
            "[boot]\r\nshell=Explorer.exe\r\n[drivers]\r\nwave=Nuvrel.DRV\r\n[Nuvrel.DRV]\r\nd=4\r\n"
            "[NuvrelX]\r\ne=5\r\n[XNuvrel]\r\nf=6\r\n");
}

// The part before the first blank must equal the driver's name in full. "Nuvrel 2" is cut to
// "Nuvrel" and matches; " Nuvrel" is cut to an empty name and does not; "Nuvre" and "NuvrelX" show
// that neither a shorter nor a longer name is enough.
TEST(DriverSectionTest, ComparesTheNameUpToTheFirstBlankWithoutRegardToCase) {
  const std::pair<const char*, bool> cases[] = {
      {"Nuvrel", true},   {"NUVREL", true},   {"nuvrel extra", true}, {"Nuvrel 2", true}, {"Nuvrel.DRV", false},
      {"NuvrelX", false}, {"XNuvrel", false}, {" Nuvrel", false},     {"", false},        {"Nuvre", false},
  };
  for (const auto& [name, matches] : cases) EXPECT_EQ(IsDriverSection(name), matches) << name;
}

// A failed write leaves the step as the ini file's own exception and is not turned into
// ERemoveError, unlike a failed read. The window relies on that difference to choose how it
// reports the failure.
TEST_F(RemovalTest, ASystemIniThatCannotBeWrittenRaisesTheWriteErrorAndStaysAsItWas) {
  const std::string text = "[drivers]\r\nwave=Nuvrel.DRV\r\n[Nuvrel]\r\na=1\r\n";
  Machine::Write(machine.InWindows("system.ini"), text);
  Machine::MakeReadOnly(machine.InWindows("system.ini"));
  // Built outside the try block, so the handlers below see only what UpdateSystemIni throws.
  Removal removal(ReadSystemDirectory());
  try {
    removal.UpdateSystemIni();
    ADD_FAILURE() << "no error";
  } catch (const ERemoveError&) {
    ADD_FAILURE() << "reported as a removal error";
  } catch (const vcl::EIniFileException& error) {
    EXPECT_NE(error.Message().find("system.ini"), std::string::npos) << error.Message();
  }
  EXPECT_EQ(Machine::Read(machine.InWindows("system.ini")), text);
}

TEST_F(RemovalTest, ASystemIniThatCannotBeReadRaisesError3) {
  // Makes system.ini itself a folder, which exists but cannot be read as a file. The folder inside
  // it bears a section's name and gives the check below something to find if nothing was deleted.
  std::filesystem::create_directories(machine.InWindows("system.ini/[Nuvrel]"));
  try {
    Removal(ReadSystemDirectory()).UpdateSystemIni();
    ADD_FAILURE() << "no error";
  } catch (const ERemoveError& error) {
    EXPECT_EQ(error.Code(), kErrorSystemIni);
  }
  EXPECT_TRUE(Machine::Exists(machine.InWindows("system.ini/[Nuvrel]")));
  // With the folder gone there is no system.ini at all. This second half separates a file that is
  // absent, which is fine, from one that is present but unreadable, which is error 3.
  std::filesystem::remove_all(machine.InWindows("system.ini"));
  EXPECT_NO_THROW(Removal(ReadSystemDirectory()).UpdateSystemIni()) << "a missing system.ini holds nothing";
}

// The key is matched within its section: NuvrelApplet goes from [MMCPL], while the same key name
// in [Other] stays, and so does the other applet beside it.
TEST_F(RemovalTest, ControlIniLosesTheAppletKeyOnly) {
  Machine::Write(machine.InWindows("control.ini"),
                 "[MMCPL]\r\nNuvrelApplet=nuvrdlg.dll\r\nOther=other.cpl\r\n[Other]\r\nNuvrelApplet=x\r\n");
  Removal(ReadSystemDirectory()).UpdateControlIni();
  EXPECT_EQ(Machine::Read(machine.InWindows("control.ini")),
            "[MMCPL]\r\nOther=other.cpl\r\n[Other]\r\nNuvrelApplet=x\r\n");
}

// Here a failed write is swallowed, where the same condition on system.ini raises an exception.
// The file must still be whole afterwards, not cut short by the attempt.
TEST_F(RemovalTest, AControlIniThatCannotBeWrittenIsLeftWithoutAnError) {
  const std::string text = "[MMCPL]\r\nNuvrelApplet=nuvrdlg.dll\r\n";
  Machine::Write(machine.InWindows("control.ini"), text);
  Machine::MakeReadOnly(machine.InWindows("control.ini"));
  EXPECT_NO_THROW(Removal(ReadSystemDirectory()).UpdateControlIni());
  EXPECT_EQ(Machine::Read(machine.InWindows("control.ini")), text);
}

// --- Driver files -------------------------------------------------------------

TEST_F(RemovalTest, CommonDriverFilesGoEvenWhenOneOfThemStays) {
  const char* names[] = {"Nuvrel.VXD", "nuvrcfg.dll", "nuvrdlg.dll", "Nuvrel95.exe"};
  for (const char* name : names) Machine::Write(machine.InSystem(name), "x");
  Machine::MakeReadOnly(machine.InSystem("nuvrcfg.dll"));
  Machine::Write(machine.InSystem("mmsystem.dll"), "x");
  EXPECT_NO_THROW(Removal(ReadSystemDirectory()).DeleteCommonDriverFiles());
  // The expected value differs by name: existence must be true for nuvrcfg.dll and false for the
  // other three.
  for (const char* name : names)
    EXPECT_EQ(Machine::Exists(machine.InSystem(name)), std::string(name) == "nuvrcfg.dll") << name;
  EXPECT_TRUE(Machine::Exists(machine.InSystem("mmsystem.dll")));
}

// Covers a link to a file and a link to a folder, one for each of the two deleting steps.
// Following either link would delete or alter something outside the machine's folders.
TEST_F(RemovalTest, ADriverFileThatIsALinkIsDeletedAsTheLinkOnly) {
  const std::string outside = machine.Root() + "/outside/Nuvrel.VXD";
  Machine::Write(outside, "not ours");
  Machine::Link(outside, machine.InSystem("Nuvrel.VXD"));
  Machine::Link(machine.Root() + "/outside", machine.InSystem("nuvreld.rbt"));
  Removal removal(ReadSystemDirectory());
  removal.DeleteCommonDriverFiles();
  // The return value counts files that stayed, so 0 means the link to a folder was removed like a
  // plain file and not refused as a directory.
  EXPECT_EQ(removal.DeletePrivateDriverFiles(), 0);
  EXPECT_FALSE(Machine::Exists(machine.InSystem("Nuvrel.VXD")));
  EXPECT_FALSE(Machine::Exists(machine.InSystem("nuvreld.rbt")));
  EXPECT_EQ(Machine::Read(outside), "not ours");
}

// A process of the machine's programs killed while writing a file leaves its
// temporary file behind; the files the removal takes away take theirs along.
// Those of a writer still running, and of other files, stay.
TEST_F(RemovalTest, TemporaryFilesLeftBehindByKilledWritersGoWithTheirFiles) {
  // Two process ids are needed: one that has ended, whose files may go, and that of this test,
  // which is certainly running while the steps look at its file.
  const pid_t ended = testsupport::EndedProcessId();
  const std::string dead = std::to_string(ended), alive = std::to_string(getpid());
  machine.LayDownInstallation();
  // Two shapes of temporary name are covered: a dot, the file's name and ".~" with six characters,
  // and the file's name with ".tmp" and a process id. The last entry is spelled in capitals, like
  // the setup information file written below.
  const std::vector<std::string> gone = {
      machine.InSystem(".Nuvrel.VXD.~a1B2c3"),     machine.InSystem("Nuvrel.VXD.tmp" + dead),
      machine.InSystem(".Nuvrel.DRV.~zzzzzz"),     machine.InSystem("nuvreld.rbt.tmp" + dead),
      machine.InWindows(".Nuvrelmix.ini.~q1w2e3"), machine.InWindows("inf/other/.ZENTAM.INF.~abcdef"),
  };
  // Each of these misses by one condition: the writer still runs, the file belongs to
  // mmsystem.dll, a letter stands before the process id, or ".~" is followed by eight characters
  // instead of six.
  const std::vector<std::string> stay = {
      machine.InSystem("Nuvrel.VXD.tmp" + alive),
      machine.InSystem(".mmsystem.dll.~abcdef"),
      machine.InSystem("Nuvrel.VXD.tmpx" + dead),
      machine.InSystem(".Nuvrel.VXD.~toolong1"),
  };
  const std::string outside = machine.Root() + "/outside";
  Machine::Write(outside, "not ours");
  for (const std::string& path : stay) Machine::Write(path, "x");
  for (const std::string& path : gone) Machine::Write(path, "x");
  // The plain file is taken away first because a link cannot be created at a name already in use.
  std::filesystem::remove(gone.front());
  Machine::Link(outside, gone.front());  // a link there goes itself
  // Setup information files are chosen by their content, so this one has to mention the driver to
  // be deleted and take its temporary file along.
  Machine::Write(machine.InWindows("inf/other/ZENTAM.INF"), "Nuvrel.DRV");
  Machine::Write(machine.InWindows("Nuvrelmix.ini"), "[x]");

  // One Removal object goes through all three steps, because the private files step leaves it in
  // the Windows directory, where the setup information step works.
  Removal removal(ReadSystemDirectory());
  removal.DeleteCommonDriverFiles();
  EXPECT_EQ(removal.DeletePrivateDriverFiles(), 0);
  EXPECT_NO_THROW(removal.DeleteSetupInformationFiles());
  for (const std::string& path : gone) EXPECT_FALSE(Machine::Exists(path)) << path;
  for (const std::string& path : stay) EXPECT_TRUE(Machine::Exists(path)) << path;
  EXPECT_EQ(Machine::Read(outside), "not ours");
}

// The result counts files that are present and could not be deleted. Missing files add nothing:
// with nuvrela.rbt absent and only Nuvrelmix.ini read-only, the count is 1, and with nothing
// present it is 0.
TEST_F(RemovalTest, PrivateDriverFilesThatStayAreCountedOneEach) {
  const struct {
    std::set<std::string> present;
    std::set<std::string> readOnly;
    int failed;
  } cases[] = {
      {{}, {}, 0},
      {{"nuvreld.rbt", "nuvrela.rbt", "Nuvrelmix.ini"}, {}, 0},
      {{"nuvreld.rbt", "nuvrela.rbt", "Nuvrelmix.ini"}, {"nuvrela.rbt"}, 1},
      {{"nuvreld.rbt", "Nuvrelmix.ini"}, {"Nuvrelmix.ini"}, 1},
      {{"nuvreld.rbt", "nuvrela.rbt", "Nuvrelmix.ini"}, {"nuvreld.rbt", "nuvrela.rbt", "Nuvrelmix.ini"}, 3},
  };
  for (const auto& c : cases) {
    // Nuvrelmix.ini lives in the Windows directory and the other two in the system directory, so
    // the step has to work in both.
    auto path = [&](const std::string& name) {
      return name == "Nuvrelmix.ini" ? machine.InWindows(name) : machine.InSystem(name);
    };
    for (const std::string& name : c.present) Machine::Write(path(name), "x");
    for (const std::string& name : c.readOnly) Machine::MakeReadOnly(path(name));
    Removal removal(ReadSystemDirectory());
    EXPECT_EQ(removal.DeletePrivateDriverFiles(), c.failed);
    // The object started in the system directory and ends in the Windows directory, whether or not
    // files failed. The setup information step depends on this when it runs next on the same
    // object.
    EXPECT_EQ(removal.Directory(), ReadWindowsDirectory());
    for (const std::string& name : c.present) {
      EXPECT_EQ(Machine::Exists(path(name)), c.readOnly.count(name) == 1) << name;
      // Clears away the read-only files that stayed, so they are not counted in the next case.
      // Removing a name that is already gone is no error here.
      std::filesystem::remove(path(name));
    }
  }
}

// --- Setup information files ---------------------------------------------------

TEST_F(RemovalTest, SetupInformationFilesThatMentionTheDriverInAnyLineGo) {
  machine.LayDownInstallation();
  // The extension is in capitals, the name is in mixed case, and it stands on the last line, which
  // has no line end. A reader that drops an unfinished last line would miss it.
  Machine::Write(machine.InWindows("inf/OEM7.INF"), "[Version]\r\n\r\n[x]\n  copy=NUVREL.drv,1");
  Machine::Write(machine.InWindows("inf/other/lower.inf"), "a\nb\nnuvrel.drv");
  // Mentions the driver but is no .inf file, so its content must not matter.
  Machine::Write(machine.InWindows("inf/other/oem2.txt"), "Nuvrel.DRV");
  // A folder with an .inf name is neither read, deleted nor entered, and it raises no error 5.
  std::filesystem::create_directories(machine.InWindows("inf/oem8.inf"));
  Machine::Write(machine.InWindows("inf/oem8.inf/inside.inf"), "Nuvrel.DRV");
  Machine::MakeReadOnly(machine.InWindows("inf/oem1.inf"));  // only read, never deleted

  Removal(ReadWindowsDirectory()).DeleteSetupInformationFiles();
  for (const char* gone : {"inf/oem3.inf", "inf/OEM7.INF", "inf/other/Zentam.inf", "inf/other/lower.inf"})
    EXPECT_FALSE(Machine::Exists(machine.InWindows(gone))) << gone;
  for (const std::string& kept : machine.NeighbourFiles()) EXPECT_TRUE(Machine::Exists(kept)) << kept;
  EXPECT_TRUE(Machine::Exists(machine.InWindows("inf/other/oem2.txt")));
  EXPECT_TRUE(Machine::Exists(machine.InWindows("inf/oem8.inf/inside.inf")));
}

// Names with backslashes, made on Linux, are no file names of the machine:
// they are passed over, and never read or deleted as paths out of the folder.
TEST_F(RemovalTest, SetupInformationFileNamesWithBackslashesAreSkippedAndLeadNowhere) {
  const std::string victim = machine.Windows() + "/../outside/victim.inf";
  Machine::Write(victim, "[Driver]\r\nDriverFile=Nuvrel.DRV\r\n");
  // Read as a path from inf\other, this name climbs through inf and the Windows folder to its
  // parent and then into outside, which is exactly the victim file. On Linux it is just one odd
  // file name inside inf/other.
  Machine::Write(machine.InWindows("inf/other/..\\..\\..\\outside\\victim.inf"), "Nuvrel.DRV");
  Machine::Write(machine.InWindows("inf/other/a\\b.inf"), "Nuvrel.DRV");
  // Taken as a path this name would mean inf/oem1.inf, whose own text names another device. Mixing
  // up the two would delete the wrong file on the strength of this one's content.
  Machine::Write(machine.InWindows("inf/oem\\..\\oem1.inf"), "Nuvrel.DRV");
  Machine::Write(machine.InWindows("inf/oem1.inf"), "another device");
  // An ordinary file beside the odd names must still go, which shows that they are skipped one at
  // a time and do not end the pass over the folder.
  Machine::Write(machine.InWindows("inf/other/Zentam.inf"), "Nuvrel.DRV");

  EXPECT_NO_THROW(Removal(ReadWindowsDirectory()).DeleteSetupInformationFiles());
  EXPECT_EQ(Machine::Read(victim), "[Driver]\r\nDriverFile=Nuvrel.DRV\r\n");
  EXPECT_TRUE(Machine::Exists(machine.InWindows("inf/other/..\\..\\..\\outside\\victim.inf")));
  EXPECT_TRUE(Machine::Exists(machine.InWindows("inf/other/a\\b.inf")));
  EXPECT_TRUE(Machine::Exists(machine.InWindows("inf/oem\\..\\oem1.inf")));
  EXPECT_EQ(Machine::Read(machine.InWindows("inf/oem1.inf")), "another device");
  EXPECT_FALSE(Machine::Exists(machine.InWindows("inf/other/Zentam.inf")));
}

TEST_F(RemovalTest, MissingSetupInformationFoldersAreNoError) {
  EXPECT_NO_THROW(Removal(ReadWindowsDirectory()).DeleteSetupInformationFiles());
}

// A link in an information folder is an entry like any other: read through
// (never written through) to see whether it names the driver. One that does
// goes itself and its target stays; one that does not, or leads to nothing
// readable, stays. No entry keeps the others from going.
TEST_F(RemovalTest, LinksInTheInformationFoldersAreJudgedByWhatTheyLeadToAndOnlyTheLinkGoes) {
  const std::string naming = machine.Root() + "/outside/naming.inf";
  const std::string other = machine.Root() + "/outside/other.inf";
  Machine::Write(naming, "[Driver]\r\nDriverFile=Nuvrel.DRV\r\n");
  Machine::Write(other, "another device");
  std::filesystem::create_directories(machine.Root() + "/outside/folder.inf");
  // A blocking open of a pipe for reading waits until a writer appears. No writer ever comes here,
  // so a step that opened the link's target without checking its kind would hang the test.
  ASSERT_EQ(mkfifo((machine.Root() + "/outside/pipe.inf").c_str(), 0644), 0);
  Machine::Link(naming, machine.InWindows("inf/oem1.inf"));
  Machine::Link(other, machine.InWindows("inf/oem2.inf"));
  Machine::Link(machine.Root() + "/nowhere.inf", machine.InWindows("inf/oem3.inf"));
  Machine::Link(machine.Root() + "/outside/folder.inf", machine.InWindows("inf/oem4.inf"));
  Machine::Link(machine.Root() + "/outside/pipe.inf", machine.InWindows("inf/oem5.inf"));
  // This device delivers bytes without end, so reading it up to its end would never finish.
  Machine::Link("/dev/zero", machine.InWindows("inf/oem6.inf"));
  Machine::Write(machine.InWindows("inf/oem7.inf"), "Nuvrel.DRV");
  Machine::Link(naming, machine.InWindows("inf/other/linked.inf"));
  Machine::Write(machine.InWindows("inf/other/Zentam.inf"), "Nuvrel.DRV");

  // Links to nothing, to a folder, to a pipe and to a device are passed over without error 5. A
  // pipe lying directly in the folder is treated differently, as the next test shows.
  EXPECT_NO_THROW(Removal(ReadWindowsDirectory()).DeleteSetupInformationFiles());
  for (const char* gone : {"inf/oem1.inf", "inf/oem7.inf", "inf/other/linked.inf", "inf/other/Zentam.inf"})
    EXPECT_FALSE(Machine::Exists(machine.InWindows(gone))) << gone;
  for (const char* stays : {"inf/oem2.inf", "inf/oem3.inf", "inf/oem4.inf", "inf/oem5.inf", "inf/oem6.inf"})
    EXPECT_TRUE(Machine::Exists(machine.InWindows(stays))) << stays;
  // Two links led to this file and both are gone, yet the file keeps its content.
  EXPECT_EQ(Machine::Read(naming), "[Driver]\r\nDriverFile=Nuvrel.DRV\r\n");
  EXPECT_EQ(Machine::Read(other), "another device");
}

// A file that cannot be read or deleted is reported with error 5, after every
// other entry of both folders has been handled.
TEST_F(RemovalTest, ASetupInformationFileThatCannotBeReadOrDeletedIsError5AfterTheOthersWent) {
  // Each case builds its obstacle through a function, because one needs a file that can be read
  // but not deleted and the other something that cannot be read at all.
  const struct {
    const char* name;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"read-only file naming the driver",
       [](const std::string& p) {
         Machine::Write(p, "Nuvrel.DRV");
         Machine::MakeReadOnly(p);
       }},
      {"pipe, which is no file to read", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One deletable file in each folder. Both must be gone although the step ends in an error, so
    // the failure has to be remembered and raised only after both folders are done.
    Machine::Write(machine.InWindows("inf/oem1.inf"), "Nuvrel.DRV");
    Machine::Write(machine.InWindows("inf/other/Zentam.inf"), "Nuvrel.DRV");
    const std::string file = machine.InWindows("inf/oem9.inf");
    c.make(file);
    try {
      Removal(ReadWindowsDirectory()).DeleteSetupInformationFiles();
      ADD_FAILURE() << "no error";
    } catch (const ERemoveError& error) {
      EXPECT_EQ(error.Code(), kErrorInfFiles);
      EXPECT_EQ(error.Message(), "Error while removing Zentam components.\r\nCould not delete .inf file(s).");
    }
    EXPECT_TRUE(Machine::Exists(file));
    EXPECT_FALSE(Machine::Exists(machine.InWindows("inf/oem1.inf")));
    EXPECT_FALSE(Machine::Exists(machine.InWindows("inf/other/Zentam.inf")));
    // Both cases use the name oem9.inf, and mkfifo fails if the name is still taken.
    std::filesystem::remove(file);
  }
}

// --- Error texts ------------------------------------------------------------------

TEST(RemoveErrorTest, MessageIsThePrefixFollowedByTheTextOfTheCode) {
  // The key appears only in the text of code 1. Codes outside 1 to 5, negative ones included, fall
  // back to "Code: " and the number instead of failing.
  const struct {
    std::int32_t code;
    const char* key;
    const char* text;
  } cases[] = {
      {1, "ENUM\\PCI\\VEN_7A3C&DEV_5B11", "Could not remove registry entry ENUM\\PCI\\VEN_7A3C&DEV_5B11."},
      {2, "",
       "Could not remove all driver files. This is not critical because this files will be overwritten by "
       "new driver files."},
      {3, "", "Could not update \"system.ini\"."},
      {4, "", "Could not update \"control.ini\"."},
      {5, "", "Could not delete .inf file(s)."},
      {0, "", "Code: 0"},
      {6, "", "Code: 6"},
      {-7, "", "Code: -7"},
  };
  for (const auto& c : cases) {
    ERemoveError error(c.code, c.key);
    EXPECT_EQ(error.Code(), c.code);
    EXPECT_EQ(error.Message(), std::string("Error while removing Zentam components.\r\n") + c.text);
    // RemoveErrorText gives the bare text; the prefix line is added by the exception's message.
    EXPECT_EQ(RemoveErrorText(c.code, c.key), c.text);
  }
}

}  // namespace
}  // namespace nuvrel::remover
