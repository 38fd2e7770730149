/*
 * Keeps one process-wide list of loaded wave drivers and turns a global device id into a driver
 * and an index within it. Registrations fill a table of factories by module name; the first count
 * or lookup reads system.ini and starts the drivers whose file and factory are both found. Callers
 * work on a copied list of shared pointers, so drivers are asked for their counts outside the
 * mutex. Unloading empties the list but keeps the factories, so the next call can load again.
 */
#include "winmm/drivers.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "profile/profile.h"
#include "user/messages.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"
#include "winmm/wave.h"
#ifdef NUVREL_HAVE_LOADED_MODULE
#include "files/files.h"
#endif

namespace nuvrel::winmm {
namespace {

struct Loaded {
  std::string name;
  std::shared_ptr<WaveDriver> driver;
#ifdef NUVREL_HAVE_LOADED_MODULE
  files::LoadedModule module;  // keeps the file from being deleted while loaded
#endif
};

struct Drivers {
  std::mutex mutex;
  std::map<std::string, WaveDriverFactory> factories;  // by upper-case module name
  bool loaded = false;
  std::vector<Loaded> list;

  ~Drivers() { Unload(); }
  void Unload() {
    // Free runs after the lock is released, so a driver may call back into winmm from it without
    // deadlock. A driver still held by a snapshot gets Free now but is destroyed only when its
    // last pointer goes.
    std::vector<Loaded> old;
    {
      std::lock_guard lock(mutex);
      old.swap(list);
      loaded = false;
    }
    for (auto& d : old) d.driver->Free();
  }
};

Drivers& State() {
  // Built on first use, so registrations made by static constructors in other files find it ready
  // in whatever order they run.
  static Drivers drivers;
  return drivers;
}

bool IsFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads the wave driver keys of system.ini and loads every listed module
// whose file exists and whose implementation is registered.
void LoadLocked(Drivers& d) {
  // The caller holds the non-recursive mutex, so a driver's Load must not count or look up
  // devices. The flag is set whatever the outcome: failed drivers are not retried until an unload.
  d.loaded = true;
  for (const std::string key : kWaveDriverKeys) {
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("drivers", key.c_str(), "", value, sizeof value, "system.ini");
    std::string entry(TrimBlanks(value));
    if (entry.empty()) continue;
    std::string name = WaveDriverModule(entry);
    std::string path = entry.find_first_of("\\/:") == std::string::npos ? NativePath(SystemDirectory() + "/" + entry)
                                                                        : NativePath(entry);
    auto factory = d.factories.find(AsciiUpper(name));
    bool exists = IsFile(path);
    if (!exists || factory == d.factories.end()) {
      if (trace::On(trace::Channel::wavemsg))
        trace::Line(trace::Channel::wavemsg, "driver-skipped key=" + key + " module=" + Quoted(name) +
                                                 (exists ? " reason=\"not registered\"" : " reason=\"no file\""));
      continue;
    }
    Loaded entryLoaded;
    entryLoaded.name = name;
    bool ok = true;
#ifdef NUVREL_HAVE_LOADED_MODULE
    // Taken before the factory runs, so a module that cannot be held open never gets a driver
    // object.
    entryLoaded.module = files::LoadedModule(path);
    ok = entryLoaded.module.loaded();
#endif
    if (ok) entryLoaded.driver = std::shared_ptr<WaveDriver>(factory->second());
    ok = ok && entryLoaded.driver && entryLoaded.driver->Load(path);
    if (trace::On(trace::Channel::wavemsg))
      trace::Line(trace::Channel::wavemsg,
                  "driver-load key=" + key + " module=" + Quoted(name) + " result=" + (ok ? "1" : "0"));
    // A driver whose Load returned false is destroyed with this entry, without a call to Free.
    if (ok) d.list.push_back(std::move(entryLoaded));
  }
}

// The loaded drivers; shared so that an unload meanwhile does not pull a
// driver away from a call in progress.
std::vector<std::shared_ptr<WaveDriver>> Snapshot(Drivers& d) {
  std::lock_guard lock(d.mutex);
  if (!d.loaded) LoadLocked(d);
  std::vector<std::shared_ptr<WaveDriver>> out;
  for (auto& l : d.list) out.push_back(l.driver);
  return out;
}

UINT CountOf(WaveDriver& driver, Direction direction) {
  return direction == Direction::out ? driver.wodMessage(0, WODM_GETNUMDEVS, 0, 0, 0)
                                     : driver.widMessage(0, WIDM_GETNUMDEVS, 0, 0, 0);
}

}  // namespace

std::string WaveDriverModule(std::string_view value) {
  std::string_view entry = TrimBlanks(value);
  auto slash = entry.find_last_of("\\/");
  return std::string(slash == std::string_view::npos ? entry : entry.substr(slash + 1));
}

void RegisterWaveDriver(const std::string& moduleName, WaveDriverFactory factory) {
  Drivers& d = State();
  std::lock_guard lock(d.mutex);
  // A second registration under the same name replaces the factory; drivers already loaded stay as
  // they are.
  d.factories[AsciiUpper(moduleName)] = std::move(factory);
}

void UnloadDriversForTesting() {
  State().Unload();
}

UINT DeviceCount(Direction direction) {
  UINT total = 0;
  for (auto& driver : Snapshot(State())) total += CountOf(*driver, direction);
  return total;
}

DeviceRef FindDevice(Direction direction, UINT deviceId) {
  UINT first = 0;
  for (auto& driver : Snapshot(State())) {
    UINT count = CountOf(*driver, direction);
    // With drivers of 2 and 1 devices, id 2 fails 2 - 0 < 2, then gives index 0 in the second
    // driver. Ids past the end yield an empty reference.
    if (deviceId >= first && deviceId - first < count) return DeviceRef{driver, deviceId - first};
    first += count;
  }
  return {};
}

void DriverCallback(DWORD_PTR callback, DWORD flags, HANDLE hWave, UINT msg, DWORD_PTR instance, DWORD_PTR param1,
                    DWORD_PTR param2) {
  switch (flags & CALLBACK_TYPEMASK) {
    case CALLBACK_WINDOW:
      // A null window would make PostMessageA a thread message of the driver's caller.
      if (callback)
        PostMessageA(reinterpret_cast<HWND>(callback), msg, reinterpret_cast<WPARAM>(hWave),
                     static_cast<LPARAM>(param1));
      break;
    case CALLBACK_FUNCTION:
      if (callback) reinterpret_cast<WAVECALLBACK>(callback)(hWave, msg, instance, param1, param2);
      break;
    default:
      break;
  }
}

}  // namespace nuvrel::winmm
