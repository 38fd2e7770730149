// Where the mouse pointer is, for code that places something at it (the tray
// menu): the window system's pointer.
#pragma once

#include <QCursor>

#include "user/cursor.h"

namespace nuvrel::qt {

class PointerPresenter : public user::PointerPresenter {
 public:
  POINT Position() override {
    QPoint p = QCursor::pos();
    return POINT{p.x(), p.y()};
  }
  void MoveTo(POINT position) override { QCursor::setPos(position.x, position.y); }
};

}  // namespace nuvrel::qt
