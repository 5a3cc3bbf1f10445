#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "X11Desktop.h"
#include "plat/ui/SelectionWatch.h"
#include "plat/Clock.h"
#include "plat/ui/WindowApi.h"

namespace plat::ui {

namespace {

// The screen of DISPLAY (":1.2" → 2), 0 without one.
int ScreenNumber() {
  const char* display = std::getenv("DISPLAY");
  const char* dot = display != nullptr ? std::strrchr(display, '.') : nullptr;
  const char* colon = display != nullptr ? std::strrchr(display, ':') : nullptr;
  return dot != nullptr && colon != nullptr && dot > colon ? std::atoi(dot + 1) : 0;
}

// The screen's selection of that name with the screen's number appended.
xcb_atom_t ScreenSelection(xcb_connection_t* connection, const std::string& prefix) {
  const std::string name = prefix + std::to_string(ScreenNumber());
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, name.size(), name.c_str()), nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(reply);
  return atom;
}

bool SelectionOwned(xcb_connection_t* connection, xcb_atom_t selection) {
  xcb_get_selection_owner_reply_t* reply =
      xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
  const bool owned = reply != nullptr && reply->owner != XCB_WINDOW_NONE;
  std::free(reply);
  return owned;
}

// The screen of DISPLAY; nullptr when the server has no such screen.
const xcb_screen_t* Screen(xcb_connection_t* connection) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int skip = ScreenNumber(); it.rem > 0 && skip > 0; --skip) xcb_screen_next(&it);
  return it.rem > 0 ? it.data : nullptr;
}

// Asks the server for XFixes notices of the selection's owner changes on the screen; the
// notices' event code, 0 when there will be none (no XFixes, no such screen).
std::uint8_t SubscribeToOwner(xcb_connection_t* connection, xcb_atom_t selection) {
  const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
  if (fixes == nullptr || !fixes->present) return 0;
  std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 5, 0), nullptr));
  const xcb_screen_t* screen = Screen(connection);
  if (screen == nullptr) return 0;
  xcb_xfixes_select_selection_input(connection, screen->root, selection,
                                    XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                        XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  xcb_flush(connection);
  return static_cast<std::uint8_t>(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
}

// The selection's owner-change notice among the events, for the selection.
bool IsOwnerNotice(const QByteArray& type, void* message, std::uint8_t notifyEvent, xcb_atom_t selection) {
  if (notifyEvent == 0 || type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7F) != notifyEvent) return false;
  return reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event)->selection == selection;
}

xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 != nullptr ? x11->connection() : nullptr;
}

// The window's ancestor that is a child of the root: the window manager's frame of a
// managed window, the window itself otherwise.
xcb_window_t TopAncestor(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (tree == nullptr) return window;
    const bool top = tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE;
    const xcb_window_t parent = tree->parent;
    std::free(tree);
    if (top) return window;
    window = parent;
  }
}

// The X window shown for a top-level widget now: its window handle's, which a change of
// window flags makes anew (the widget's own id may name the one before); 0 while it has
// none, since asking for its id would make a window that was never shown native early.
xcb_window_t NativeWindow(const QWidget& widget) {
  const QWindow* handle = widget.windowHandle();
  return handle != nullptr && handle->handle() != nullptr ? static_cast<xcb_window_t>(handle->winId()) : 0;
}

// Whether a frame of a hidden top-level window of this application is still viewable.
bool HiddenFrameShown(xcb_connection_t* connection) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    const auto own = static_cast<xcb_window_t>(window->internalWinId());
    if (window->isVisible() || own == 0) continue;
    const xcb_window_t top = TopAncestor(connection, own);
    if (top == own) continue;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, top), nullptr);
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (viewable) return true;
  }
  return false;
}

// Whether a compositing manager owns the screen's manager selection, asked of the server
// once and then kept up to date from the XFixes notices of the selection's owner changes,
// so painting never waits on the server. Translucent windows repaint when it changes.
// GUI thread; never destroyed (Qt's dispatcher may outlive static destructors).
class CompositorWatch final : public QAbstractNativeEventFilter {
 public:
  static CompositorWatch& Instance() {
    static auto* watch = new CompositorWatch;
    return *watch;
  }

  bool Runs(xcb_connection_t* connection) {
    if (connection != connection_) Start(connection);
    return runs_;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (!IsOwnerNotice(type, message, notifyEvent_, selection_)) return false;
    const auto* notice = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
    const bool runs = notice->owner != XCB_WINDOW_NONE;
    if (runs != runs_) {
      runs_ = runs;
      RepaintTranslucentWindows();
    }
    return false;
  }

 private:
  CompositorWatch() = default;

  void Start(xcb_connection_t* connection) {
    connection_ = connection;
    selection_ = ScreenSelection(connection, "_NET_WM_CM_S");
    notifyEvent_ = 0;
    if (selection_ != XCB_ATOM_NONE) Subscribe(connection);
    runs_ = selection_ != XCB_ATOM_NONE && SelectionOwned(connection, selection_);
  }

  // Asks for notices of the selection's owner changes before the owner is read, so no
  // change falls between the two. Without XFixes the first answer stays.
  void Subscribe(xcb_connection_t* connection) {
    notifyEvent_ = SubscribeToOwner(connection, selection_);
    if (notifyEvent_ != 0) QCoreApplication::instance()->installNativeEventFilter(this);  // once per dispatcher
  }

  static void RepaintTranslucentWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->isVisible() && window->testAttribute(Qt::WA_TranslucentBackground)) window->update();
    }
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  std::uint8_t notifyEvent_ = 0;  // XFixes' selection notice; 0 without XFixes
  bool runs_ = false;
};

}  // namespace

class SelectionWatch::Filter final : public QAbstractNativeEventFilter {
 public:
  Filter(const std::string& prefix, std::function<void()> changed) : changed_(std::move(changed)) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr) return;
    selection_ = ScreenSelection(connection, prefix);
    if (selection_ != XCB_ATOM_NONE) notifyEvent_ = SubscribeToOwner(connection, selection_);
    if (notifyEvent_ != 0) QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~Filter() override {
    if (notifyEvent_ != 0 && QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeNativeEventFilter(this);
    }
  }
  Filter(const Filter&) = delete;
  Filter& operator=(const Filter&) = delete;

  bool Watching() const { return notifyEvent_ != 0; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (IsOwnerNotice(type, message, notifyEvent_, selection_)) changed_();
    return false;
  }

 private:
  std::function<void()> changed_;
  xcb_atom_t selection_ = XCB_ATOM_NONE;
  std::uint8_t notifyEvent_ = 0;
};

SelectionWatch::SelectionWatch(const std::string& prefix, std::function<void()> changed)
    : filter_(std::make_unique<Filter>(prefix, std::move(changed))) {}

SelectionWatch::~SelectionWatch() = default;

bool SelectionWatch::Watching() const { return filter_->Watching(); }

bool CompositorRuns() {
  xcb_connection_t* connection = X11Connection();
  return connection == nullptr || CompositorWatch::Instance().Runs(connection);
}

bool StackBelowOnX11(QWidget& widget, QWidget& other) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr || !widget.isWindow() || !other.isWindow()) return false;
  const xcb_window_t own = NativeWindow(widget);
  const xcb_window_t others = NativeWindow(other);
  if (own == 0 || others == 0) return false;
  const xcb_window_t self = TopAncestor(connection, own);
  const xcb_window_t sibling = TopAncestor(connection, others);
  const std::uint32_t values[] = {sibling, XCB_STACK_MODE_BELOW};
  xcb_configure_window(connection, self, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
  xcb_flush(connection);
  return true;
}

void AwaitHiddenFramesGone(unsigned ms) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return;
  xcb_flush(connection);
  Clock& clock = ProcessClock();
  const std::uint64_t end = clock.TickCount64() + ms;
  while (HiddenFrameShown(connection) && clock.TickCount64() < end) clock.Sleep(10);
}

}  // namespace plat::ui
