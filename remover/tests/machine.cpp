/*
 * Builds the emulated machine a remover test works on, fills it with an installation and reads
 * back what is left. The constructor prepares the folders and drops registry state held by the
 * process, then LayDownInstallation writes keys, values and files through the small helpers. The
 * registry helpers and RunProgram are static and are given no machine, so a Machine must be alive
 * while a test uses them. The lists of installed and neighbour items serve both sides: the setup
 * is made from them, and tests can check against them what must go and what must stay.
 */
#include "remover/tests/machine.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "vcl/registry.h"

namespace nuvrel::remover::testing {
namespace fs = std::filesystem;

Machine::Machine() {
  windows_ = machine_.WinDir();
  system_ = machine_.SystemDir();
  fs::create_directories(system_);
  fs::create_directories(machine_.RuntimeDir());
  // The mode create_directories gives depends on the umask; this makes the folder accessible to
  // its owner alone in every case.
  chmod(machine_.RuntimeDir().c_str(), 0700);
  // Open handles and planned deletion failures belong to the process, not to one machine, so those
  // of an earlier test have to go first.
  registry::testing::CloseAllHandles();
  registry::testing::ClearDeletionFailures();
}

// The body runs before machine_ is destroyed, so the handles are closed while the emulated machine
// still exists.
Machine::~Machine() {
  registry::testing::ClearDeletionFailures();
  registry::testing::CloseAllHandles();
}

void Machine::Write(const std::string& path, std::string_view content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  // A file that could not be opened also fails the insertion above, so this one check covers both.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A missing file reads as an empty string, the same as an empty file; use Exists to tell them
// apart.
std::string Machine::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat looks at the link itself, so a link whose target is missing still counts as existing.
bool Machine::Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void Machine::MakeReadOnly(const std::string& path) {
  chmod(path.c_str(), 0444);
}

// The target need not exist. An entry already at `link` makes create_symlink throw, so a test
// replacing a file removes it first.
void Machine::Link(const std::string& target, const std::string& link) {
  fs::create_directories(fs::path(link).parent_path());
  fs::create_symlink(target, link);
}

void Machine::CreateKey(HKEY root, const std::string& key) {
  vcl::TRegistry registry;
  registry.SetRootKey(root);
  if (!registry.CreateKey(key)) throw std::runtime_error("cannot create key " + key);
}

void Machine::SetString(HKEY root, const std::string& key, const std::string& name, const std::string& value) {
  vcl::TRegistry registry;
  registry.SetRootKey(root);
  // With true a missing key is created, so callers need not call CreateKey first.
  if (!registry.OpenKey(key, true)) throw std::runtime_error("cannot open key " + key);
  registry.WriteString(name, value);
}

bool Machine::KeyExists(HKEY root, const std::string& key) {
  vcl::TRegistry registry;
  registry.SetRootKey(root);
  return registry.KeyExists(key);
}

bool Machine::ValueExists(HKEY root, const std::string& key, const std::string& name) {
  vcl::TRegistry registry;
  registry.SetRootKey(root);
  // With false the question does not create the key; a missing key and a missing value both give
  // false.
  return registry.OpenKey(key, false) && registry.ValueExists(name);
}

Machine::Program Machine::RunProgram(const std::string& commandLine, const std::string& environment) {
  // A shell reads the line, so the environment's values may be quoted; both
  // streams go into one pipe in the order written.
  const std::string command = environment + " " + testsupport::ProgramPath(commandLine) + " 2>&1";
  testsupport::Output run = testsupport::RunProgram("/bin/sh", {"-c", command}, std::chrono::seconds(60));
  // A shell reports a command ended by signal n as 128 + n, for example 137 for SIGKILL, so such a
  // status becomes -1.
  return {run.status >= 0 && run.status < 128 ? run.status : -1, run.out + run.err};
}

// The trace file is named after the program, so two runs of one program on the same machine share
// it. The environment has to be complete, trace settings included, before the process is started
// with it.
Machine::Started::Started(const Machine& machine, const std::string& program, const std::string& channels)
    : trace_(machine.Root() + "/" + program + ".trace") {
  testsupport::Environment env = testsupport::CurrentEnvironment();
  env.erase("NUVREL_MSGBOX");
  env["QT_QPA_PLATFORM"] = "offscreen";
  trace_.Into(env, channels);
  process_.emplace(testsupport::ProgramPath(program), std::vector<std::string>{}, env, "");
}

Machine::Started::~Started() = default;

int Machine::Started::WaitForExit(std::chrono::milliseconds bound) {
  auto status = process_->Wait(bound);
  if (!status) {
    process_->Kill();
    return -1;
  }
  // As in RunProgram, 128 and above does not count as an ordinary exit status.
  return *status < 128 ? *status : -1;
}

namespace {
// Paths below HKEY_LOCAL_MACHINE. kClass also serves as the start of the SoftwareKey values, which
// name a key from the root.
constexpr const char* kMedia = "System\\CurrentControlSet\\Control\\MediaResources\\Wave";
constexpr const char* kClass = "System\\CurrentControlSet\\Services\\Class\\MEDIA";
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}  // namespace

// The Run key is not listed, because only two of its values go and the key itself stays.
std::vector<Machine::Key> Machine::InstalledKeys() {
  return {
      {HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_7A3C&DEV_5B11"},
      {HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_7A3C&DEV_5B11&SUBSYS_5B117A3C&REV_01"},
      {HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_7A3C&DEV_5B11&SUBSYS_5B117A3C&REV_02"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\ASIO Zentam"},
      {HKEY_CLASSES_ROOT, "CLSID\\{5E21A7D4-9C03-4b7a-8E16-2F0B93C4D158}"},
      {HKEY_CURRENT_USER, "SOFTWARE\\Orvalen\\ASIO\\Orvalen Zentam"},
      {HKEY_LOCAL_MACHINE, std::string(kClass) + "\\0001"},
      {HKEY_LOCAL_MACHINE, std::string(kMedia) + "\\Nuvrel.DRV<0000>"},
  };
}

// SOFTWARE\Orvalen\ASIO is the parent of an installed key, so it shows whether the removal takes
// more than the child.
std::vector<Machine::Key> Machine::NeighbourKeys() {
  return {
      {HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_8086&DEV_7000"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\ASIO\\ASIO Other"},
      {HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}"},
      {HKEY_CURRENT_USER, "SOFTWARE\\Orvalen\\ASIO"},
      {HKEY_LOCAL_MACHINE, std::string(kClass) + "\\0000"},
      {HKEY_LOCAL_MACHINE, std::string(kMedia) + "\\mmsystem.dll<0000>"},
  };
}

// Nuvrel.DRV is not in this list: LayDownInstallation writes it on its own, and tests check it by
// name.
std::vector<std::string> Machine::InstalledFiles() const {
  return {InSystem("Nuvrel.VXD"),     InSystem("nuvrcfg.dll"),   InSystem("nuvrdlg.dll"),
          InSystem("Nuvrel95.exe"),   InSystem("nuvreld.rbt"),   InSystem("nuvrela.rbt"),
          InWindows("Nuvrelmix.ini"), InWindows("inf/oem3.inf"), InWindows("inf/other/Zentam.inf")};
}

std::vector<std::string> Machine::NeighbourFiles() const {
  return {InSystem("mmsystem.dll"), InWindows("inf/oem1.inf"), InWindows("inf/machine.inf"),
          InWindows("inf/other/Other.inf")};
}

void Machine::LayDownInstallation() const {
  for (const Key& key : InstalledKeys()) CreateKey(key.root, key.path);
  for (const Key& key : NeighbourKeys()) CreateKey(key.root, key.path);
  // Subkeys, which go with their key.
  CreateKey(HKEY_LOCAL_MACHINE, "ENUM\\PCI\\VEN_7A3C&DEV_5B11\\BUS_00&DEV_0A&FUNC_00");
  CreateKey(HKEY_CLASSES_ROOT, "CLSID\\{5E21A7D4-9C03-4b7a-8E16-2F0B93C4D158}\\InprocServer32");
  // This value leads from the wave driver's entry to its class key 0001; the neighbour's leads to
  // 0000, which must survive.
  SetString(HKEY_LOCAL_MACHINE, std::string(kMedia) + "\\Nuvrel.DRV<0000>", "SoftwareKey",
            std::string(kClass) + "\\0001");
  SetString(HKEY_LOCAL_MACHINE, std::string(kMedia) + "\\mmsystem.dll<0000>", "SoftwareKey",
            std::string(kClass) + "\\0000");
  // Neither key list holds the Run key, so this call creates it. SystemTray is the neighbour value
  // beside the manager's two.
  SetString(HKEY_LOCAL_MACHINE, kRun, "NuvrelManager", "C:\\WINDOWS\\SYSTEM\\Nuvrel95.exe");
  SetString(HKEY_LOCAL_MACHINE, kRun, "RunNuvrelManager", "C:\\WINDOWS\\SYSTEM\\Nuvrel95.exe");
  SetString(HKEY_LOCAL_MACHINE, kRun, "SystemTray", "SysTray.Exe");

  // A driver section is named Nuvrel up to the first blank: [Nuvrel] and [Nuvrel 2] match, while
  // [Nuvrel.DRV] and [NuvrelX] do not and keep their lines.
  Write(InWindows("system.ini"),
        "[boot]\r\ndrivers=mmsystem.dll\r\n[drivers]\r\nwave=Nuvrel.DRV\r\n[Nuvrel]\r\nCard0=ready\r\n"
        "[Nuvrel 2]\r\nCard1=ready\r\n[Nuvrel.DRV]\r\nKeep=1\r\n[NuvrelX]\r\nKeep=1\r\n");
  Write(InWindows("control.ini"), "[MMCPL]\r\nNuvrelApplet=nuvrdlg.dll\r\nOther=other.cpl\r\n");
  Write(InSystem("Nuvrel.DRV"), "driver\r\n");
  // Must come before the two inf files below are written: run later, it would replace their
  // mention of the driver with filler text.
  for (const std::string& file : InstalledFiles()) Write(file, "file of the installation\r\n");
  Write(InWindows("inf/oem3.inf"), "[Version]\r\nSignature=\"$CHICAGO$\"\r\n[Driver]\r\nDriverFile=Nuvrel.DRV\r\n");
  // The driver's name is in lower case here, so this file is found only if the search ignores
  // case.
  Write(InWindows("inf/other/Zentam.inf"), "[Version]\r\n[Files]\r\nnuvrel.drv\r\n");
  Write(InSystem("mmsystem.dll"), "another driver\r\n");
  Write(InWindows("inf/oem1.inf"), "[Version]\r\n[Driver]\r\nDriverFile=other.drv\r\n");
  Write(InWindows("inf/machine.inf"), "[Version]\r\n; lists Nuvrel.DRV but is no OEM file\r\n");
  Write(InWindows("inf/other/Other.inf"), "[Version]\r\nDriverFile=other.drv\r\n");
}

}  // namespace nuvrel::remover::testing
