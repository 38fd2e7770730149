/*
 * Lays down the driver's installation in the emulated Windows directory and reports how much of it
 * is there. Install first looks for room in system.ini, then writes the registry, the ini files,
 * the driver files and the setup information files, and a failing step ends it with an
 * InstallError. The reading side goes back to the same places through shared key names and
 * helpers, so a name or value format changed in one half must change in the other. Nothing is kept
 * in memory between calls: the registry and the files are the only state.
 * EnsureDefaultInstallation joins both halves, checking first and installing only where no
 * system.ini exists.
 */
#include "card/installation.h"

#include <cstring>
#include <optional>

#include "card/config_store.h"
#include "card/reg_key.h"
#include "files/files.h"
#include "profile/profile.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"
#include "winmm/driver.h"

namespace nuvrel::card {
namespace {

// The Windows directory as its programs see it: C:\ and its folder name.
std::string WindowsPathOfWindowsDirectory() {
  // Only the last component survives: a native directory /home/u/WINDOWS becomes C:\WINDOWS.
  // Without a slash, rfind gives npos, npos + 1 wraps to 0 and the whole string is used.
  std::string win = WindowsDirectory();
  return "C:\\" + win.substr(win.rfind('/') + 1);
}
// Used for paths stored in the registry and control.ini, which Windows programs read, so the
// native path would be wrong there.
std::string WindowsPathInSystem(const std::string& file) {
  return WindowsPathOfWindowsDirectory() + "\\SYSTEM\\" + file;
}

// Any root other than the first two is reported as HKCR; a further root needs its own branch here.
std::string RootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? "HKLM" : root == HKEY_CURRENT_USER ? "HKCU" : "HKCR";
}

void SetString(HKEY root, const std::string& path, const char* name, const std::string& value) {
  RegKey key;
  LONG rc = key.Create(root, path.c_str());
  // The size includes the terminating null, as REG_SZ data should. A failed Create skips this
  // write, and its code reaches the same error message below.
  if (rc == ERROR_SUCCESS)
    rc = RegSetValueExA(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>(value.size() + 1));
  if (rc != ERROR_SUCCESS)
    throw InstallError("registry " + RootName(root) + "\\" + path +
                       (name && *name ? " value " + std::string(name) : "") + " could not be written (error " +
                       std::to_string(rc) + ")");
}

// Yields nothing for a missing key, a missing value, a type other than REG_SZ, or data larger than
// the buffer; callers cannot tell these apart.
std::optional<std::string> GetString(HKEY root, const std::string& path, const char* name) {
  RegKey key;
  if (key.Open(root, path.c_str()) != ERROR_SUCCESS) return std::nullopt;
  char buf[1024];
  DWORD type = 0, size = sizeof buf;
  if (RegQueryValueExA(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return std::nullopt;
  // The stored size normally counts the null, so "Zentam" comes back as 7 bytes and is cut to 6
  // characters. The bound also covers data stored without a null.
  return std::string(buf, strnlen(buf, size));
}

bool KeyExists(HKEY root, const std::string& path) {
  RegKey key;
  return key.Open(root, path.c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> SubKeys(HKEY root, const std::string& path) {
  std::vector<std::string> names;
  RegKey key;
  if (key.Open(root, path.c_str()) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // RegEnumKeyExA takes the buffer size in and hands the name's length back in the same
    // variable, so it must be reset on every turn.
    DWORD size = sizeof name;
    if (RegEnumKeyExA(key.get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

// A missing file, section or key reads as "", the same as an empty value. Values longer than 511
// characters are cut.
std::string Profile(const char* section, const char* key, const char* file) {
  char buf[512];
  GetPrivateProfileStringA(section, key, "", buf, sizeof buf, file);
  return buf;
}

void WriteProfile(const char* section, const char* key, const std::string& value, const char* file) {
  if (!WritePrivateProfileStringA(section, key, value.c_str(), file))
    throw InstallError(std::string(file) + " [" + section + "] " + key + " could not be written (error " +
                       std::to_string(GetLastError()) + ")");
}

// The [drivers] key of system.ini that names the card's driver, or "".
std::string WaveKeyOfDriver() {
  // Compares the module that WaveDriverModule takes from the entry, not the raw text, and ignores
  // case, so a differently capitalised line still counts as this driver's.
  for (const char* key : winmm::kWaveDriverKeys)
    if (EqualNoCase(winmm::WaveDriverModule(Profile("drivers", key, "system.ini")), kDriverModule)) return key;
  return "";
}

// The first wave key of [drivers] that lists no driver, or "" when all do.
std::string FreeWaveKey() {
  for (const char* key : winmm::kWaveDriverKeys)
    if (winmm::WaveDriverModule(Profile("drivers", key, "system.ini")).empty()) return key;
  return "";
}

// Under the file's lock, through a temporary file made exclusively under a
// name no one can predict; what a killed writer left behind goes first.
void WriteFileAtomically(const std::string& path, const std::string& text) {
  files::FileLock lock(path, files::FileLock::Mode::exclusive);
  DWORD error = lock.error();
  if (error == ERROR_SUCCESS) error = files::ReplaceFileContents(lock, path, text);
  if (error != ERROR_SUCCESS)
    throw InstallError("file " + path + " could not be written (Windows error " + std::to_string(error) + ")");
}

// The PCI identifier must agree with kPciKey and the copy list with kDriverFiles. The text names
// Nuvrel.DRV, which is how MentionsDriver recognises the file on a later run.
std::string InfText() {
  return "; Zentam PCI audio card\r\n"
         "[Version]\r\nSignature=\"$CHICAGO$\"\r\nClass=MEDIA\r\nProvider=%Mfg%\r\n\r\n"
         "[Manufacturer]\r\n%Mfg%=Zentam\r\n\r\n"
         "[Zentam]\r\n%ZentamDesc%=Zentam.Install,PCI\\VEN_7A3C&DEV_5B11\r\n\r\n"
         "[Zentam.Install]\r\nCopyFiles=Zentam.Copy\r\nAddReg=Zentam.AddReg\r\n\r\n"
         "[Zentam.Copy]\r\nNuvrel.DRV\r\nNuvrel.VXD\r\nnuvrcfg.dll\r\nnuvrdlg.dll\r\nnuvreld.rbt\r\nnuvrela.rbt\r\n"
         "Nuvrel95.exe\r\n\r\n"
         "[Zentam.AddReg]\r\nHKR,Drivers\\wave\\Nuvrel.DRV,Driver,,Nuvrel.DRV\r\n\r\n"
         "[Strings]\r\nMfg=\"Orvalen\"\r\nZentamDesc=\"Zentam\"\r\n";
}

bool MentionsDriver(const std::string& windowsPath) {
  bool found = false;
  files::ForEachLine(windowsPath, [&](std::string_view line) {
    // Each line overwrites the result, so the walk has to stop at the first match or a later line
    // would clear it.
    found = ContainsNoCase(line, kDriverModule);
    return !found;
  });
  return found;
}

// The OEM information files in inf\ that name the driver.
std::vector<std::string> OemInfsNamingDriver() {
  std::vector<std::string> names;
  std::string dir = WindowsPathOfWindowsDirectory() + "\\INF\\";
  for (const auto& f : files::FindFiles(dir + "oem*.inf", 0))
    if (MentionsDriver(dir + f.name)) names.push_back(f.name);
  return names;
}

std::string StandInFile(const char* name) {
  return std::string("Zentam driver component ") + name +
         ": stand-in laid down by the Nuvrel installation; the virtual card reads only Nuvrel.DRV.\r\n";
}

}  // namespace

// Nothing is rolled back when a step throws: what was written before it stays. Running it again
// writes the same registry values over themselves.
void Install(const InstallOptions& options) {
  // A system.ini without room for the driver's line stops the installation
  // before anything is written.
  std::string waveKey;
  // waveKey stays empty when the driver already has its line, and the system.ini step below then
  // adds none; otherwise each repeat would take up another wave key.
  if (WaveKeyOfDriver().empty()) {
    waveKey = FreeWaveKey();
    if (waveKey.empty())
      throw InstallError(std::string("system.ini [drivers] lists a wave driver under every key (") +
                         winmm::kWaveDriverKeys.front() + " to " + winmm::kWaveDriverKeys.back() +
                         ") and none of them is " + kDriverModule + "; remove a driver that is no longer used first");
  }
  const std::string system = SystemDirectory();
  const std::string softwareKey = kDriverSoftwareKey;

  // Registry: the card on the PCI bus, its driver's software key, the wave
  // driver's media resource naming that key, ASIO, and the manager's autostart.
  SetString(HKEY_LOCAL_MACHINE, kPciKey, "DeviceDesc", "Zentam");
  // The card's instance below the PCI key.
  SetString(HKEY_LOCAL_MACHINE, std::string(kPciKey) + "\\BUS_00&DEV_0A&FUNC_00", "Driver", "MEDIA\\0001");
  for (const char* rev : {"1", "2"})
    SetString(HKEY_LOCAL_MACHINE, std::string(kPciRevisionKeyPrefix) + rev, "DeviceDesc",
              std::string("Zentam (revision ") + rev + ")");
  SetString(HKEY_LOCAL_MACHINE, softwareKey, "Driver", kDriverModule);
  SetString(HKEY_LOCAL_MACHINE, softwareKey, "DriverDesc", "Zentam");
  const std::string entry = std::string(kMediaWaveKey) + "\\" + kMediaWaveEntry;
  SetString(HKEY_LOCAL_MACHINE, entry, "Driver", kDriverModule);
  SetString(HKEY_LOCAL_MACHINE, entry, "Description", "Zentam");
  // A path relative to HKEY_LOCAL_MACHINE. CheckInstallation opens it there and counts the wave
  // entry only if that key exists, so the software key above must be written under the same root.
  SetString(HKEY_LOCAL_MACHINE, entry, "SoftwareKey", softwareKey);
  SetString(HKEY_LOCAL_MACHINE, entry, "Active", "1");
  SetString(HKEY_LOCAL_MACHINE, kAsioKey, "CLSID", kAsioClsid);
  SetString(HKEY_LOCAL_MACHINE, kAsioKey, "Description", "ASIO Zentam");
  // The empty name addresses a key's default value, where COM keeps the class name and, under
  // InprocServer32, the path of the server DLL.
  SetString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kAsioClsid, "", "ASIO Zentam");
  SetString(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kAsioClsid + "\\InprocServer32", "",
            WindowsPathInSystem("nuvrcfg.dll"));
  SetString(HKEY_CURRENT_USER, kUserAsioKey, "Card", "1");
  for (const char* value : kRunValues)
    SetString(HKEY_LOCAL_MACHINE, kRunKey, value, WindowsPathInSystem("Nuvrel95.exe"));

  // system.ini: the wave driver under the first free wave key, and the driver's sections.
  if (!waveKey.empty()) WriteProfile("drivers", waveKey.c_str(), kDriverModule, "system.ini");
  WriteProfile("Nuvrel", "Driver", kDriverModule, "system.ini");
  WriteProfile("Nuvrel", "Cards", std::to_string(options.hardware.cards.size()), "system.ini");
  // Sections are numbered from 1 and the first card gets none of its own: three cards write
  // "Nuvrel 2" and "Nuvrel 3", while none or one writes no section.
  for (std::size_t c = 1; c < options.hardware.cards.size(); ++c)
    WriteProfile(("Nuvrel " + std::to_string(c + 1)).c_str(), "DevNode",
                 std::to_string(options.hardware.cards[c].devNode), "system.ini");
  WriteProfile("MMCPL", "NuvrelApplet", WindowsPathInSystem("nuvrcfg.dll"), "control.ini");

  // Driver files. Nuvrel.DRV is the hardware description.
  bool keep = false;
  if (options.keepExistingHardware) {
    try {
      // Called only to see whether the file loads; the description is dropped. A missing or
      // malformed file throws, keep stays false and the file is written anew below.
      LoadHardwareFile();
      keep = true;
    } catch (const HardwareFileError&) {
    }
  }
  if (!keep) {
    try {
      SaveHardwareFile(options.hardware);
    } catch (const HardwareFileError& e) {
      // Translated so that callers of Install meet a failed module file as the same exception type
      // as the other failures.
      throw InstallError(e.what());
    }
  }
  for (const char* name : kDriverFiles) {
    // The module file holds the hardware description saved or kept just above; writing the
    // component text over it would destroy that.
    if (EqualNoCase(name, kDriverModule)) continue;
    WriteFileAtomically(NativePath(system + "/" + name), StandInFile(name));
  }

  // Setup information files: one OEM file in inf\ and one in inf\other\, unless there already are.
  const std::string inf = WindowsDirectory() + "/INF";
  // Must precede both writes below, which put their files into INF and INF\OTHER.
  MakeDirectories(NativePath(inf) + "/OTHER");
  if (OemInfsNamingDriver().empty()) {
    // Finds the lowest unused number, so files of other drivers are not overwritten: with OEM0.INF
    // and OEM1.INF present, the new one is OEM2.INF.
    int n = 0;
    while (files::FileExists(WindowsPathOfWindowsDirectory() + "\\INF\\OEM" + std::to_string(n) + ".INF")) ++n;
    WriteFileAtomically(NativePath(inf) + "/OEM" + std::to_string(n) + ".INF", InfText());
  }
  // Written on every run. The name is fixed, so a repeat replaces the same file instead of adding
  // another.
  WriteFileAtomically(NativePath(inf + "/OTHER") + "/" + kOtherInfName, InfText());
  trace::Line(trace::Channel::card, "installed cards=" + std::to_string(options.hardware.cards.size()) +
                                        " windir=" + Quoted(WindowsDirectory()));
}

// Only reads. A missing part becomes an item with present false rather than an exception, and the
// module file's load error is caught and turned into its detail.
std::vector<InstallItem> CheckInstallation() {
  std::vector<InstallItem> items;
  auto key = [&](HKEY root, const std::string& path) {
    items.push_back({"registry " + RootName(root) + "\\" + path, KeyExists(root, path), ""});
  };
  key(HKEY_LOCAL_MACHINE, kPciKey);
  key(HKEY_LOCAL_MACHINE, std::string(kPciRevisionKeyPrefix) + "1");
  key(HKEY_LOCAL_MACHINE, std::string(kPciRevisionKeyPrefix) + "2");
  for (const char* value : kRunValues) {
    // The value itself is looked up, not just the key, because other programs share the Run key.
    // Whatever string it holds counts and is shown as the detail.
    auto v = GetString(HKEY_LOCAL_MACHINE, kRunKey, value);
    items.push_back({std::string("registry HKLM\\") + kRunKey + " value " + value, v.has_value(), v.value_or("")});
  }
  key(HKEY_LOCAL_MACHINE, kAsioKey);
  key(HKEY_CLASSES_ROOT, std::string("CLSID\\") + kAsioClsid);
  key(HKEY_CURRENT_USER, kUserAsioKey);
  {
    // Starts out as missing with the detail "none", which remains if no subkey names the driver.
    InstallItem media{std::string("registry HKLM\\") + kMediaWaveKey + " entry of " + kDriverModule, false, "none"};
    for (const auto& name : SubKeys(HKEY_LOCAL_MACHINE, kMediaWaveKey)) {
      if (!ContainsNoCase(name, kDriverModule)) continue;
      auto soft = GetString(HKEY_LOCAL_MACHINE, std::string(kMediaWaveKey) + "\\" + name, "SoftwareKey");
      if (soft && !soft->empty() && KeyExists(HKEY_LOCAL_MACHINE, *soft)) {
        media = {media.what, true, name + " -> " + *soft};
        break;
      }
      // A broken entry only records its reason and the search goes on: a later sound entry
      // replaces the whole item, and if there is none, the last broken entry's reason is reported.
      media.detail = name + (soft ? " names the missing key " + *soft : " has no SoftwareKey");
    }
    items.push_back(media);
  }
  std::string wave = WaveKeyOfDriver();
  items.push_back({"system.ini [drivers] wave line", !wave.empty(), wave.empty() ? "" : wave + "=" + kDriverModule});
  items.push_back({"system.ini [Nuvrel]", !Profile("Nuvrel", "Driver", "system.ini").empty(), ""});
  std::string applet = Profile("MMCPL", "NuvrelApplet", "control.ini");
  items.push_back({"control.ini [MMCPL] NuvrelApplet", !applet.empty(), applet});
  for (const char* name : kDriverFiles) {
    bool present = files::FileExists(WindowsPathOfWindowsDirectory() + "\\SYSTEM\\" + name);
    InstallItem item{std::string("file ") + name, present, ""};
    // For the other files existing is enough, but this one must also parse. If it does not, the
    // item turns to missing and carries the reason.
    if (present && EqualNoCase(name, kDriverModule)) {
      try {
        item.detail = std::to_string(LoadHardwareFile().cards.size()) + " card(s) described";
      } catch (const HardwareFileError& e) {
        item.present = false;
        item.detail = std::string("not usable: ") + e.what();
      }
    }
    items.push_back(item);
  }
  auto oem = OemInfsNamingDriver();
  items.push_back({"inf\\oem*.inf naming the driver", !oem.empty(), oem.empty() ? "" : oem.front()});
  std::string otherDir = WindowsPathOfWindowsDirectory() + "\\INF\\OTHER\\";
  std::string other;
  // The loop does not stop at a match, so with several the last one found is reported, whereas the
  // oem item above shows its first.
  for (const auto& f : files::FindFiles(otherDir + "*.inf", 0))
    if (MentionsDriver(otherDir + f.name)) other = f.name;
  items.push_back({"inf\\other\\*.inf naming the driver", !other.empty(), other});
  return items;
}

bool DriverInstalled() {
  // Both halves are required: a wave line without the file, or the file without a line, is not an
  // installation. The file is not parsed here, so a malformed one still counts.
  return !WaveKeyOfDriver().empty() && files::FileExists(WindowsPathInSystem(kDriverModule));
}

DriverSetup EnsureDefaultInstallation() {
  // Has to come before the system.ini test, since an installed machine has that file too and would
  // be reported as notInstalled.
  if (DriverInstalled()) return DriverSetup::installed;
  // Every installation leaves a system.ini behind, and no removal deletes it.
  if (files::FileExists(WindowsPathOfWindowsDirectory() + "\\SYSTEM.INI")) return DriverSetup::notInstalled;
  InstallOptions options;
  // A module file placed by hand before the first start is kept if it loads, instead of being
  // replaced by the default card.
  options.keepExistingHardware = true;
  Install(options);
  return DriverSetup::laidDown;
}

std::string NotInstalledText() {
  return "the Zentam driver is not installed in " + WindowsDirectory() + "; install it with zentam-setup";
}

}  // namespace nuvrel::card
