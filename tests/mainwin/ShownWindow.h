// A top-level window as the window manager shows it. On an X server it is read from the server
// itself, so that no frame margin that Qt keeps can stand in for the frame that is really there;
// offscreen (no server, no window manager) it is Qt's own view.
#pragma once

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/mainwin/RectText.h"

namespace qmx::test {

struct ShownWindow {
  QRect frame;   // title bar and borders included
  QRect client;  // inside the frame
  bool maximized = false;
  bool framed = false;  // the window manager has put its frame around the window
};

// The run is on an X server whose windows a window manager frames (tests/with-window-manager).
inline bool OnWindowManager() { return qEnvironmentVariableIsSet("QMX_ON_WINDOW_MANAGER"); }

namespace detail {

template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> Owned(Reply* reply) {
  return {reply, &std::free};
}

inline xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
  auto reply = Owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, std::strlen(name), name), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

inline QRect Geometry(xcb_connection_t* c, xcb_window_t window) {
  auto g = Owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!g) return {};
  return {g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width};
}

}  // namespace detail

inline ShownWindow Shown(const QWidget* widget) {
  ShownWindow shown;
  const QWindow* window = widget->windowHandle();
  if (window == nullptr) return shown;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr) {
    shown.frame = window->frameGeometry();
    shown.client = window->geometry();
    shown.maximized = window->windowStates().testFlag(Qt::WindowMaximized);
    shown.framed = true;
    return shown;
  }
  const auto client = static_cast<xcb_window_t>(window->winId());
  // The frame is the client's ancestor that is a child of the root window.
  xcb_window_t top = client;
  xcb_window_t root = XCB_NONE;
  for (;;) {
    auto tree = detail::Owned(xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
    if (!tree) return shown;
    root = tree->root;
    if (tree->parent == root || tree->parent == XCB_NONE) break;
    top = tree->parent;
  }
  shown.framed = top != client;
  shown.frame = detail::Geometry(c, top);
  auto at = detail::Owned(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, client, root, 0, 0), nullptr));
  if (at) shown.client = QRect(QPoint(at->dst_x, at->dst_y), detail::Geometry(c, client).size());
  // Maximized as the window manager holds it, not as the program asked.
  const xcb_atom_t state = detail::Atom(c, "_NET_WM_STATE");
  const xcb_atom_t vertical = detail::Atom(c, "_NET_WM_STATE_MAXIMIZED_VERT");
  const xcb_atom_t horizontal = detail::Atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
  auto states = detail::Owned(
      xcb_get_property_reply(c, xcb_get_property(c, 0, client, state, XCB_ATOM_ATOM, 0, 32), nullptr));
  if (states && states->format == 32) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(states.get()));
    bool v = false, h = false;
    for (int i = 0; i < xcb_get_property_value_length(states.get()) / 4; ++i) {
      v = v || atoms[i] == vertical;
      h = h || atoms[i] == horizontal;
    }
    shown.maximized = v && h;
  }
  return shown;
}

// Asks the window manager to minimise the window, with the request a pager or the title bar's
// button sends (WM_CHANGE_STATE to iconic). Does nothing offscreen.
inline void RequestIconic(const QWidget* widget) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (c == nullptr || widget->windowHandle() == nullptr) return;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = static_cast<xcb_window_t>(widget->windowHandle()->winId());
  event.type = detail::Atom(c, "WM_CHANGE_STATE");
  event.data.data32[0] = 3;  // IconicState
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
  xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(c);
}

}  // namespace qmx::test
