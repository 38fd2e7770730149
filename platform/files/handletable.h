// Objects a C-style entry point hands out as handles: small numbers that fit
// the 32 bits of a Windows handle, looked up under a lock.
#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "winbase/wintypes.h"

namespace nuvrel::files {

template <typename T>
class HandleTable {
 public:
  explicit HandleTable(DWORD first) : next_(first) {}

  DWORD Add(T object) {
    std::lock_guard lock(mutex_);
    DWORD id = next_++;
    objects_.emplace(id, std::move(object));
    return id;
  }

  // Calls use(T&) under the table's lock; false when the handle is unknown.
  template <typename F>
  bool With(DWORD id, F&& use) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(id);
    if (it == objects_.end()) return false;
    use(it->second);
    return true;
  }

  bool Remove(DWORD id) {
    std::lock_guard lock(mutex_);
    return objects_.erase(id) != 0;
  }

  void Clear() {
    std::lock_guard lock(mutex_);
    objects_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<DWORD, T> objects_;
  DWORD next_;
};

}  // namespace nuvrel::files
