// Adapters registered against model classes. A control gets the adapter of
// the most recently registered class it belongs to; the standard kinds are
// registered first, bases before derived classes, so a later registration
// for a more special class (a custom component that needs its own drawing)
// takes precedence over its base's adapter.
#pragma once

#include <functional>
#include <memory>

#include "qt/adapter.h"

namespace nuvrel::qt {

using AdapterMatch = std::function<bool(const vcl::TControl*)>;
using AdapterFactory = std::function<std::unique_ptr<ControlAdapter>(vcl::TControl*)>;

void RegisterAdapter(AdapterMatch matches, AdapterFactory factory);

// Registers adapter class A (constructed from a T*) for controls of class T.
template <typename T, typename A>
void RegisterAdapter() {
  RegisterAdapter(
      [](const vcl::TControl* c) { return dynamic_cast<const T*>(c) != nullptr; },
      [](vcl::TControl* c) -> std::unique_ptr<ControlAdapter> { return std::make_unique<A>(static_cast<T*>(c)); });
}

// The adapter for a control (a plain one when nothing matches), initialised.
std::unique_ptr<ControlAdapter> CreateAdapter(vcl::TControl* control);

// Registers the adapters of the class library's own controls (once).
void RegisterStandardAdapters();

}  // namespace nuvrel::qt
