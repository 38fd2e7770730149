#include "qt/sysmenu.h"

#include <QPointer>
#include <QWindow>

#include "qt/adapter.h"
#include "qt/menus.h"
#include "vcl/form.h"
#include "vcl/interaction.h"

namespace nuvrel::qt {

unsigned ShowSystemMenu(vcl::TForm* form, QPoint global) {
  if (!form) return 0;
  auto menu = BuildMenu(form->SystemMenu());
  UINT command = RunMenu(*menu, global);
  if (command == 0) return 0;
  // The command may free the form; keep only a guarded handle on its window.
  QPointer<QWindow> window;
  if (ControlAdapter* adapter = ControlAdapter::Of(form)) window = adapter->Widget()->windowHandle();
  vcl::ui::ChooseSystemMenu(form, command);
  // Moving and sizing with the keyboard belong to the window manager here.
  if (window && (command & 0xFFF0) == SC_MOVE) window->startSystemMove();
  if (window && (command & 0xFFF0) == SC_SIZE) window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
  return command;
}

}  // namespace nuvrel::qt
