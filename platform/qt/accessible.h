// Accessibility: every control of the model as an object of Qt's
// accessibility (on Linux, Qt's own AT-SPI bridge carries it to screen
// readers): its role, its name (the caption without its mnemonic mark, or
// the name its window gives it), its state, the actions a person takes on it
// and, for ranges, its value. Windowless controls are children of the object
// of the control they sit in, in the model's order. Nothing here runs while
// no assistive client has switched Qt's accessibility on.
#pragma once

#include <QAccessibleInterface>
#include <functional>

#include "vcl/control.h"
#include "vcl/presentation.h"

namespace nuvrel::qt {

// Installs the interface factory for the model's widgets (StartPresentation does).
void InstallAccessibility();

// The accessible object of a control that has a view, or nullptr.
QAccessibleInterface* AccessibleOf(const vcl::TControl* control);

// The model reported a change: raises the events a screen reader listens to
// (state, focus, name, a track bar's value; never a level meter's level).
void AccessibleChanged(vcl::TControl* control, vcl::Property what);

// Hands the events to `sink` in place of Qt's bridge, also while no client
// listens (offscreen tests, where Qt has no bridge to switch on); an empty
// sink restores the bridge.
void SetAccessibleEventSink(std::function<void(QAccessibleEvent*)> sink);

// The control's view goes: so does its windowless object.
void AccessibleGone(const vcl::TControl* control);

}  // namespace nuvrel::qt
