#include "remover/tests/machine.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "vcl/registry.h"

extern char** environ;

namespace nuvrel::remover::testing {
namespace fs = std::filesystem;

namespace {

void Remember(const char* name, std::string& previous, bool& had) {
  if (const char* value = std::getenv(name)) {
    previous = value;
    had = true;
  }
}

void Restore(const char* name, const std::string& previous, bool had) {
  if (had)
    setenv(name, previous.c_str(), 1);
  else
    unsetenv(name);
}

}  // namespace

Machine::Machine() {
  std::string pattern = (fs::temp_directory_path() / "nuvrel-remover-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  windows_ = root_ + "/windows";
  system_ = windows_ + "/system";
  fs::create_directories(system_);
  fs::create_directories(root_ + "/run");
  chmod((root_ + "/run").c_str(), 0700);
  Remember("WINDIR", previousWindir_, hadWindir_);
  Remember("NUVREL_RUNTIME_DIR", previousRuntime_, hadRuntime_);
  Remember("XDG_CONFIG_HOME", previousConfig_, hadConfig_);
  setenv("WINDIR", windows_.c_str(), 1);
  setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  // The manager's autostart entry goes here, never into the user's own folder.
  setenv("XDG_CONFIG_HOME", (root_ + "/config").c_str(), 1);
  registry::testing::CloseAllHandles();
  registry::testing::ClearDeletionFailures();
}

Machine::~Machine() {
  registry::testing::ClearDeletionFailures();
  registry::testing::CloseAllHandles();
  Restore("WINDIR", previousWindir_, hadWindir_);
  Restore("NUVREL_RUNTIME_DIR", previousRuntime_, hadRuntime_);
  Restore("XDG_CONFIG_HOME", previousConfig_, hadConfig_);
  std::error_code ignored;
  // Read-only files and folders are removed by their owner anyway.
  fs::remove_all(root_, ignored);
}

void Machine::Write(const std::string& path, std::string_view content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string Machine::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Machine::Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

void Machine::MakeReadOnly(const std::string& path) {
  chmod(path.c_str(), 0444);
}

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
  return registry.OpenKey(key, false) && registry.ValueExists(name);
}

Machine::Program Machine::RunProgram(const std::string& commandLine, const std::string& environment) {
  const char* bin = std::getenv("NUVREL_BIN");
  if (!bin) throw std::runtime_error("NUVREL_BIN is not set");
  std::string command = environment + " " + std::string(bin) + "/" + commandLine + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

Machine::Started::Started(const Machine& machine, const std::string& program, const std::string& channels)
    : traceFile_(machine.Root() + "/" + program + ".trace") {
  const char* bin = std::getenv("NUVREL_BIN");
  if (!bin) throw std::runtime_error("NUVREL_BIN is not set");
  std::string path = std::string(bin) + "/" + program;
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string_view entry = *e;
    for (const char* dropped : {"NUVREL_MSGBOX=", "NUVREL_DEBUG=", "NUVREL_DEBUG_FILE=", "QT_QPA_PLATFORM="})
      if (entry.rfind(dropped, 0) == 0) entry = {};
    if (!entry.empty()) environment.emplace_back(entry);
  }
  environment.push_back("QT_QPA_PLATFORM=offscreen");
  environment.push_back("NUVREL_DEBUG=" + channels);
  environment.push_back("NUVREL_DEBUG_FILE=" + traceFile_);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  char* argv[] = {path.data(), nullptr};
  if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
    throw std::runtime_error("cannot start " + path);
}

Machine::Started::~Started() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool Machine::Started::WaitForTrace(std::string_view piece, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    if (Trace().find(piece) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int Machine::Started::WaitForExit(std::chrono::milliseconds bound) {
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  pollfd ended{pidfd, POLLIN, 0};
  bool exited = pidfd >= 0 && poll(&ended, 1, static_cast<int>(bound.count())) > 0;
  if (pidfd >= 0) close(pidfd);
  if (!exited) kill(pid_, SIGKILL);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
constexpr const char* kMedia = "System\\CurrentControlSet\\Control\\MediaResources\\Wave";
constexpr const char* kClass = "System\\CurrentControlSet\\Services\\Class\\MEDIA";
constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
}  // namespace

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
  SetString(HKEY_LOCAL_MACHINE, std::string(kMedia) + "\\Nuvrel.DRV<0000>", "SoftwareKey",
            std::string(kClass) + "\\0001");
  SetString(HKEY_LOCAL_MACHINE, std::string(kMedia) + "\\mmsystem.dll<0000>", "SoftwareKey",
            std::string(kClass) + "\\0000");
  SetString(HKEY_LOCAL_MACHINE, kRun, "NuvrelManager", "C:\\WINDOWS\\SYSTEM\\Nuvrel95.exe");
  SetString(HKEY_LOCAL_MACHINE, kRun, "RunNuvrelManager", "C:\\WINDOWS\\SYSTEM\\Nuvrel95.exe");
  SetString(HKEY_LOCAL_MACHINE, kRun, "SystemTray", "SysTray.Exe");

  Write(InWindows("system.ini"),
        "[boot]\r\ndrivers=mmsystem.dll\r\n[drivers]\r\nwave=Nuvrel.DRV\r\n[Nuvrel]\r\nCard0=ready\r\n"
        "[Nuvrel 2]\r\nCard1=ready\r\n[Nuvrel.DRV]\r\nKeep=1\r\n[NuvrelX]\r\nKeep=1\r\n");
  Write(InWindows("control.ini"), "[MMCPL]\r\nNuvrelApplet=nuvrdlg.dll\r\nOther=other.cpl\r\n");
  Write(InSystem("Nuvrel.DRV"), "driver\r\n");
  for (const std::string& file : InstalledFiles()) Write(file, "file of the installation\r\n");
  Write(InWindows("inf/oem3.inf"), "[Version]\r\nSignature=\"$CHICAGO$\"\r\n[Driver]\r\nDriverFile=Nuvrel.DRV\r\n");
  Write(InWindows("inf/other/Zentam.inf"), "[Version]\r\n[Files]\r\nnuvrel.drv\r\n");
  Write(InSystem("mmsystem.dll"), "another driver\r\n");
  Write(InWindows("inf/oem1.inf"), "[Version]\r\n[Driver]\r\nDriverFile=other.drv\r\n");
  Write(InWindows("inf/machine.inf"), "[Version]\r\n; lists Nuvrel.DRV but is no OEM file\r\n");
  Write(InWindows("inf/other/Other.inf"), "[Version]\r\nDriverFile=other.drv\r\n");
}

}  // namespace nuvrel::remover::testing
