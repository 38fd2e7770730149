/*
 * Keeps one process-wide table of window factories, which registration fills, lookups return by
 * reference and clearing overwrites with empty ones.
 */
#include "manager/shell/windowkinds.h"

namespace nuvrel::manager {

namespace {

struct Factories {
  std::array<IoWindowFactory, wkCount> io;
  SettingsDialogFactory settings;
};

Factories& Registered() {
  static Factories factories;
  return factories;
}

}  // namespace

void RegisterIoWindow(WindowKind kind, IoWindowFactory factory) {
  if (kind >= 0 && kind < wkSettings) Registered().io[kind] = std::move(factory);
}

// Kinds outside the I/O range, wkSettings included, get an empty factory, as unregistered ones do;
// calling it would throw std::bad_function_call.
const IoWindowFactory& IoWindowFactoryFor(WindowKind kind) {
  static const IoWindowFactory none;
  return kind >= 0 && kind < wkSettings ? Registered().io[kind] : none;
}

void RegisterSettingsDialog(SettingsDialogFactory factory) { Registered().settings = std::move(factory); }

const SettingsDialogFactory& SettingsDialogFactoryFor() { return Registered().settings; }

void ClearWindowFactories() { Registered() = Factories{}; }

}  // namespace nuvrel::manager
