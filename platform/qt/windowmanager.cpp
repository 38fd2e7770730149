/*
 * Asks the X server whether a window manager is running, by following one property from the root
 * window to the window it names and reading the same property there. It works on Qt's own X
 * connection, so the answer is false before a QGuiApplication exists. Each call waits for the
 * server's replies and keeps nothing for the next one.
 */
#include "qt/windowmanager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace nuvrel::qt {

namespace {

std::optional<xcb_window_t> WindowProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
  if (reply == nullptr) return std::nullopt;
  std::optional<xcb_window_t> value;
  // An absent property still gives a reply, with type none and no data, so these checks and not
  // the null test above tell that case apart.
  if (reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
    xcb_window_t w;
    std::memcpy(&w, xcb_get_property_value(reply), sizeof w);
    value = w;
  }
  std::free(reply);
  return value;
}

}  // namespace

bool WindowManagerRunning() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return false;
  xcb_connection_t* connection = x11->connection();
  static constexpr char kName[] = "_NET_SUPPORTING_WM_CHECK";
  // The argument 1 asks for the atom only if it already exists; otherwise the reply holds
  // XCB_ATOM_NONE.
  xcb_intern_atom_reply_t* atom_reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof kName - 1, kName), nullptr);
  if (atom_reply == nullptr) return false;
  const xcb_atom_t atom = atom_reply->atom;
  std::free(atom_reply);
  if (atom == XCB_ATOM_NONE) return false;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return false;
  // A window manager that ended leaves the root's property behind; its own
  // window then is gone.
  std::optional<xcb_window_t> check = WindowProperty(connection, screen->root, atom);
  return check && WindowProperty(connection, *check, atom) == check;
}

}  // namespace nuvrel::qt
