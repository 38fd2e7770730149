#include "remover/removal.h"

#include <vector>

#include "files/files.h"
#include "registry/registry.h"
#include "remover/glob.h"
#include "remover/remove_error.h"
#include "shell/autostart.h"
#include "vcl/exceptions.h"
#include "vcl/inifile.h"
#include "vcl/registry.h"
#include "winbase/text.h"
#include "winbase/windir.h"

namespace nuvrel::remover {
namespace {

// Asks with a buffer of the size the platform says it needs, so that a long
// directory is never cut short into another, shorter path.
std::string ReadDirectory(UINT (*get)(LPSTR, UINT)) {
  std::vector<char> buffer(256);
  for (;;) {
    UINT length = get(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(length);
  }
}

std::string Join(std::string_view directory, std::string_view name) {
  std::string path(directory);
  path += '\\';
  path += name;
  return path;
}

// The temporary files that writers of the file left behind when they were
// killed go with it.
void RemoveLeftoversOf(const std::string& nativePath) {
  files::FileLock lock(nativePath, files::FileLock::Mode::exclusive);
  files::RemoveTemporaryFiles(lock, nativePath);
}

// Deletes the file when it is there; false only when it was there and stayed.
bool DeleteIfPresent(const std::string& path) {
  RemoveLeftoversOf(NativePath(path));
  if (!files::FileExists(path)) return true;
  return DeleteFileA(path.c_str()) != FALSE;
}

}  // namespace

std::string ReadSystemDirectory() {
  return ReadDirectory(&GetSystemDirectoryA);
}
std::string ReadWindowsDirectory() {
  return ReadDirectory(&GetWindowsDirectoryA);
}

bool IsDriverSection(std::string_view section) {
  return EqualNoCase(section.substr(0, section.find(' ')), kSystemIniSection);
}

std::string DriverSoftwareKey(std::string_view value) {
  // The value is data of the registry, not ours: it may only reach a
  // driver's own key, "<class key>\<device class>\<instance>" or below.
  std::string_view key = value;
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  if (key.size() <= kDriverClassKey.size() + 1 ||
      !EqualNoCase(key.substr(0, kDriverClassKey.size()), kDriverClassKey) || key[kDriverClassKey.size()] != '\\')
    return {};
  std::string_view below = key.substr(kDriverClassKey.size() + 1);
  int parts = 0;
  for (std::size_t start = 0;;) {
    std::size_t end = below.find('\\', start);
    std::string_view part = below.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (TrimBlanks(part).empty()) return {};
    ++parts;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts >= 2 ? std::string(key) : std::string();
}

void Removal::DeleteKeyIfPresent(vcl::TRegistry& registry, const std::string& key) {
  if (registry.KeyExists(key)) {
    if (!registry.DeleteKey(key)) throw ERemoveError(kErrorRegistry, key);
  } else {
    RequireReadable(registry, key);
  }
}

void Removal::RequireReadable(const vcl::TRegistry& registry, const std::string& key) {
  // Only a key that is not there is nothing to remove; a registry that
  // cannot be read says nothing about what is in it.
  LONG error = registry.LastError();
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) throw ERemoveError(kErrorRegistry, key);
}

void Removal::RemoveRegistryEntries() {
  vcl::TRegistry registry;
  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  DeleteKeyIfPresent(registry, std::string(kPciKey));
  for (char n : {'1', '2'}) DeleteKeyIfPresent(registry, std::string(kPciSubsysKey) + n);

  // The manager's autostart: a value that is missing or stays does no harm.
  if (registry.OpenKey(std::string(kRunKey), true)) {
    for (std::string_view value : kRunValues) registry.DeleteValue(std::string(value));
    registry.CloseKey();
  }

  DeleteKeyIfPresent(registry, std::string(kAsioKey));
  registry.SetRootKey(HKEY_CLASSES_ROOT);
  DeleteKeyIfPresent(registry, std::string(kClsidKey));
  registry.SetRootKey(HKEY_CURRENT_USER);
  DeleteKeyIfPresent(registry, std::string(kUserAsioKey));

  registry.SetRootKey(HKEY_LOCAL_MACHINE);
  std::vector<std::string> entries;
  if (registry.OpenKey(std::string(kMediaWaveKey), false)) {
    entries = registry.KeyNames();
    LONG listed = registry.LastError();
    registry.CloseKey();
    if (listed != ERROR_SUCCESS) throw ERemoveError(kErrorRegistry, std::string(kMediaWaveKey));
  } else {
    RequireReadable(registry, std::string(kMediaWaveKey));
  }
  for (const std::string& name : entries) {
    if (!ContainsNoCase(name, kWaveDriver)) continue;
    std::string path = std::string(kMediaWaveKey) + "\\" + name;
    std::string softwareKey;
    if (registry.OpenKey(path, false)) {
      softwareKey = registry.ReadString(std::string(kSoftwareKeyValue));
      LONG read = registry.LastError();
      registry.CloseKey();
      if (read != ERROR_SUCCESS && read != ERROR_FILE_NOT_FOUND) throw ERemoveError(kErrorRegistry, path);
    } else {
      RequireReadable(registry, path);
    }
    std::string driverKey = DriverSoftwareKey(softwareKey);
    if (!driverKey.empty() && registry.KeyExists(driverKey) && !registry.DeleteKey(driverKey))
      throw ERemoveError(kErrorRegistry, softwareKey);
    if (!registry.DeleteKey(path)) throw ERemoveError(kErrorRegistry, path);
  }
}

void Removal::RemoveAutostartEntry() {
  autostart::RemoveEntry(WindowsDirectory());
}

void Removal::UpdateSystemIni() {
  vcl::TIniFile ini{std::string(kSystemIni)};
  for (const std::string& section : SystemIniSections())
    if (IsDriverSection(section)) ini.EraseSection(section);
}

std::vector<std::string> Removal::SystemIniSections() {
  vcl::TIniFile ini{std::string(kSystemIni)};
  SetLastError(ERROR_SUCCESS);
  std::vector<std::string> sections = ini.Sections();
  // A missing file holds no section; one that cannot be read is a failure.
  DWORD error = GetLastError();
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
    throw ERemoveError(kErrorSystemIni);
  return sections;
}

void Removal::CheckReadable() {
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    HKEY key = nullptr;
    LONG error = RegOpenKeyExA(root, "", 0, KEY_READ, &key);
    if (error != ERROR_SUCCESS) throw ERemoveError(kErrorRegistry, root == HKEY_LOCAL_MACHINE ? kLocalMachine : kCurrentUser);
    RegCloseKey(key);
  }
  SystemIniSections();
}

void Removal::UpdateControlIni() {
  vcl::TIniFile ini{std::string(kControlIni)};
  try {
    ini.DeleteKey(std::string(kControlIniSection), std::string(kControlIniKey));
  } catch (const vcl::EIniFileException&) {
    // The applet entry only points at a file that is gone by now.
  }
}

void Removal::DeleteCommonDriverFiles() {
  // The wave driver itself was deleted at the start; what its writers left stays no longer.
  RemoveLeftoversOf(NativePath(Join(directory_, kWaveDriver)));
  for (std::string_view name : kCommonDriverFiles) DeleteIfPresent(Join(directory_, name));
}

int Removal::DeletePrivateDriverFiles() {
  int failed = 0;
  for (std::string_view name : kPrivateDriverFiles)
    if (!DeleteIfPresent(Join(directory_, name))) ++failed;
  directory_ = ReadWindowsDirectory();
  if (!DeleteIfPresent(Join(directory_, kMixerSettingsFile))) ++failed;
  return failed;
}

void Removal::DeleteSetupInformationFiles() {
  directory_ += kInfFolder;
  bool done = DeleteMentioningFiles(kOemInfPattern);
  directory_ += kOtherInfFolder;
  done = DeleteMentioningFiles(kOtherInfPattern) && done;
  if (!done) throw ERemoveError(kErrorInfFiles);
}

bool Removal::DeleteMentioningFiles(std::string_view pattern) {
  constexpr DWORD kFiles = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL;
  // Every file found is read and deleted by its name in the folder searched,
  // never by a path built from it; a link is only ever read through.
  files::Folder folder(directory_);
  if (folder.error() == ERROR_PATH_NOT_FOUND) return true;
  if (folder.error() != ERROR_SUCCESS) return false;
  bool done = true;
  for (const files::FoundFile& found : folder.Find(pattern, kFiles)) {
    // A name Windows could not have ("..\x.inf" made on Linux) names no
    // setup information file of this machine.
    if (!files::IsPlainFileName(found.name)) continue;
    // A link is judged by what it leads to; a dangling one, or one to
    // anything but a readable file, names no driver.
    const bool link = (found.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    bool mentions = false;
    DWORD error = folder.ForEachLine(
        found.name,
        [&mentions](std::string_view line) {
          mentions = ContainsNoCase(line, kWaveDriver);
          return !mentions;
        },
        link ? files::Links::follow : files::Links::refuse);
    if (error != ERROR_SUCCESS) {
      if (!link) done = false;
      continue;
    }
    if (!mentions) continue;
    if (folder.Delete(found.name) != ERROR_SUCCESS) done = false;
    RemoveLeftoversOf(folder.path() + "/" + found.name);
  }
  return done;
}

}  // namespace nuvrel::remover
