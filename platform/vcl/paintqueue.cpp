#include "vcl/paintqueue.h"

#include <algorithm>
#include <unordered_set>

namespace nuvrel::vcl::paint_queue {
namespace {
std::vector<TControl*>& Waiting() {
  static std::vector<TControl*> waiting;
  return waiting;
}
std::unordered_set<const TControl*>& Alive() {
  static std::unordered_set<const TControl*> alive;
  return alive;
}
}  // namespace

void Register(TControl* control) { Alive().insert(control); }
void Unregister(TControl* control) {
  Alive().erase(control);
  Remove(control);
}
bool IsAlive(const TControl* control) { return Alive().count(control) != 0; }

void Add(TControl* control) { Waiting().push_back(control); }

void Remove(TControl* control) {
  auto& w = Waiting();
  w.erase(std::remove(w.begin(), w.end(), control), w.end());
}

std::vector<TControl*> Take() {
  std::vector<TControl*> taken;
  taken.swap(Waiting());
  return taken;
}

bool Contains(const TControl* control) {
  auto& w = Waiting();
  return std::find(w.begin(), w.end(), control) != w.end();
}

}  // namespace nuvrel::vcl::paint_queue
