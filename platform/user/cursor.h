// The mouse pointer's position on the screen, for code that places something
// at the pointer (a tray menu). The presentation reports where the real
// pointer is; without one the position is where SetCursorPos last put it.
#pragma once

#include "user/message_types.h"

// FALSE with ERROR_NOACCESS for a null point.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

namespace nuvrel::user {

class PointerPresenter {
 public:
  virtual ~PointerPresenter() = default;
  virtual POINT Position() = 0;
  virtual void MoveTo(POINT position) = 0;
};

// Installs the process-wide presenter (null: none); returns the previous one.
PointerPresenter* SetPointerPresenter(PointerPresenter* presenter);

}  // namespace nuvrel::user
