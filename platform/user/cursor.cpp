/*
 * Answers and sets the pointer position, through the installed presenter if there is one and from
 * a stored point otherwise.
 */
#include "user/cursor.h"

#include <mutex>

namespace nuvrel::user {
namespace {

struct Pointer {
  std::mutex mutex;
  PointerPresenter* presenter = nullptr;
  POINT position{0, 0};
};

Pointer& ThePointer() {
  static Pointer pointer;
  return pointer;
}

}  // namespace

PointerPresenter* SetPointerPresenter(PointerPresenter* presenter) {
  Pointer& p = ThePointer();
  std::lock_guard lock(p.mutex);
  PointerPresenter* previous = p.presenter;
  p.presenter = presenter;
  return previous;
}

}  // namespace nuvrel::user

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) {
    SetLastError(ERROR_NOACCESS);
    return FALSE;
  }
  auto& p = nuvrel::user::ThePointer();
  // The presenter is called with this non-recursive mutex held, so its Position and MoveTo must
  // not call back into these functions.
  std::lock_guard lock(p.mutex);
  *point = p.presenter ? p.presenter->Position() : p.position;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  auto& p = nuvrel::user::ThePointer();
  std::lock_guard lock(p.mutex);
  // Stored even with a presenter, so this position applies again once the presenter is removed.
  p.position = POINT{x, y};
  if (p.presenter) p.presenter->MoveTo(p.position);
  return TRUE;
}
