#include "vcl/paintqueue.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

namespace nuvrel::vcl::paint_queue {
namespace {
// The waiting controls in the order they asked. Removing one only forgets its
// ticket (a window may hold tens of thousands of controls, each removed as it
// is freed); its entry is skipped when the queue is taken, and entries left
// behind are swept once they outnumber the waiting controls.
struct Entry {
  TControl* control;
  std::uint64_t ticket;
};
struct Queue {
  std::vector<Entry> order;
  std::unordered_map<const TControl*, std::uint64_t> tickets;
  std::uint64_t last_ticket = 0;

  void Sweep() {
    std::erase_if(order, [this](const Entry& e) {
      auto it = tickets.find(e.control);
      return it == tickets.end() || it->second != e.ticket;
    });
  }
};
Queue& Waiting() {
  static Queue queue;
  return queue;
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

void Add(TControl* control) {
  Queue& q = Waiting();
  // A control already waiting keeps its place.
  auto [it, added] = q.tickets.try_emplace(control, q.last_ticket + 1);
  if (!added) return;
  q.order.push_back({control, ++q.last_ticket});
}

void Remove(TControl* control) {
  Queue& q = Waiting();
  if (q.tickets.erase(control) == 0) return;
  if (q.order.size() > 64 && q.order.size() > 2 * q.tickets.size()) q.Sweep();
}

std::vector<TControl*> Take() {
  Queue& q = Waiting();
  q.Sweep();
  std::vector<TControl*> taken;
  taken.reserve(q.order.size());
  for (const Entry& e : q.order) taken.push_back(e.control);
  q.order.clear();
  q.tickets.clear();
  return taken;
}

bool Contains(const TControl* control) { return Waiting().tickets.count(control) != 0; }

}  // namespace nuvrel::vcl::paint_queue
