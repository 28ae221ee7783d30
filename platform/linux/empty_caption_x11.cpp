/*
 * Replaces the X11 name properties of a window with an empty Qt title with zero-length values.
 * _NET_WM_NAME is replaced when its atoms can be found, and WM_NAME always.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "platform/core/empty_caption.h"

namespace {
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  // A failed request gives a null reply and XCB_ATOM_NONE. free of a null pointer does nothing.
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}
}  // namespace

void KeepEmptyCaption(QWidget& window) {
  // winId() comes before the title check because it makes Qt create the native window when there
  // is none yet.
  const auto id = static_cast<xcb_window_t>(window.winId());
  if (!window.windowTitle().isEmpty()) return;
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return;  // not on X11: nothing to undo
  xcb_connection_t* connection = x11->connection();
  const xcb_atom_t netWmName = Atom(connection, "_NET_WM_NAME");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  // WM_NAME below uses predefined atoms and needs no lookup. _NET_WM_NAME is written only when
  // both of its atoms were found.
  if (netWmName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE)
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmName, utf8, 8, 0, nullptr);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
  // Flushes so the requests are sent to the server now rather than with the next batch.
  xcb_flush(connection);
}
