/*
 * Keeps a list of match and factory pairs and picks from it the adapter for a control. Registering
 * appends and lookup walks backwards, so the order of registration decides between several
 * matches. The standard kinds have to be in the list before the first lookup, or their controls
 * get the plain adapter.
 */
#include "qt/registry.h"

#include <vector>

#include "qt/kinds.h"

namespace nuvrel::qt {

namespace {
struct Registration {
  AdapterMatch matches;
  AdapterFactory factory;
};
std::vector<Registration>& Registrations() {
  static std::vector<Registration> list;
  return list;
}
}  // namespace

void RegisterAdapter(AdapterMatch matches, AdapterFactory factory) {
  Registrations().push_back({std::move(matches), std::move(factory)});
}

std::unique_ptr<ControlAdapter> CreateAdapter(vcl::TControl* control) {
  std::unique_ptr<ControlAdapter> adapter;
  const auto& list = Registrations();
  for (auto it = list.rbegin(); it != list.rend() && !adapter; ++it)
    if (it->matches(control)) adapter = it->factory(control);
  // Never leave a control without a view: a plain widget still takes input.
  if (!adapter) adapter = std::make_unique<ControlAdapter>(control);
  adapter->Initialize();
  return adapter;
}

void RegisterStandardAdapters() {
  // A second run would append the standard kinds again, above custom registrations made since, and
  // win over them.
  static bool done = false;
  if (done) return;
  done = true;
  // First because it holds the catch-all for TWinControl: registered last, it would win for every
  // windowed control.
  RegisterPanelAdapters();
  RegisterFormAdapter();
  RegisterGroupBoxAdapter();
  RegisterScrollBoxAdapter();
  RegisterPageControlAdapters();
  RegisterLabelAdapter();
  RegisterBevelAdapter();
  RegisterShapeAdapter();
  RegisterImageAdapter();
  RegisterSpeedButtonAdapter();
  RegisterButtonAdapters();
  RegisterEditAdapter();
  RegisterComboBoxAdapter();
  RegisterTrackBarAdapter();
  RegisterProgressBarAdapter();
}

}  // namespace nuvrel::qt
