// Internal: the controls waiting for the paint pass, in the order they asked.
#pragma once

#include <vector>

namespace nuvrel::vcl {
class TControl;
namespace paint_queue {
void Add(TControl* control);
void Remove(TControl* control);
// Takes the waiting controls out (they ask again when still not showing).
std::vector<TControl*> Take();
bool Contains(const TControl* control);
// Live controls, so that a pass skips a control destroyed by an earlier Paint.
void Register(TControl* control);
void Unregister(TControl* control);
bool IsAlive(const TControl* control);
}  // namespace paint_queue
}  // namespace nuvrel::vcl
