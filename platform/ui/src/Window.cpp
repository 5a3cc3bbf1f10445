/*
 * Implements the window object behind an HWND, which joins a Qt widget, a back buffer for painting
 * and a set of message handlers. A message enters at Procedure, goes through WindowProc's table to
 * an On method and, unless that is overridden, through Default to DefWindowProc, which holds the
 * built-in behaviour. CreateEx makes the widget before the handle; WM_DESTROY ends in TearDown,
 * which gives up both. Handlers may delete the object, so CreateEx, AnnouncePlacement and
 * Procedure check a weak life token before they touch members again.
 */
#include "plat/ui/Window.h"

#include <QPointer>
#include <unordered_map>

#include "QtConvert.h"
#include "WidgetRelease.h"
#include "WindowFlags.h"
#include "WindowMap.h"
#include "WindowState.h"
#include "WindowWidget.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/Keys.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

namespace plat::ui {

namespace {

// The halves are read as signed here, since positions can be negative; Low and High below give
// them unsigned.
POINT PointOf(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }
HWND HandleOf(std::uintptr_t v) { return reinterpret_cast<HWND>(v); }
UINT Low(LPARAM l) { return LOWORD(static_cast<DWORD_PTR>(l)); }
UINT High(LPARAM l) { return HIWORD(static_cast<DWORD_PTR>(l)); }

}  // namespace

Window::Window() : state_(std::make_unique<State>()) {}

Window::~Window() {
  // Subclass parts are already destroyed, so a handler run from here is this class's own and not
  // an override.
  if (hwnd_) plat::DestroyWindow(hwnd_);
  if (hwnd_) TearDown();  // deleted inside its own WM_DESTROY, which DestroyWindow refuses
}

BOOL Window::CreateEx(DWORD exStyle, const std::wstring& className, const std::wstring& title, DWORD style,
                      const RECT& rect, HWND parent, void* createParam) {
  Window* parentWindow = parent ? FromHandle(parent) : nullptr;
  const bool child = style & WS_CHILD;
  // A parent handle must belong to a Window found by FromHandle, even if it will only be the
  // owner, and a child cannot do without one. An object that still has a handle is refused.
  if (!IsGuiThread() || hwnd_ || (parent && !parentWindow) || (child && !parentWindow)) return FALSE;
  // Both bits are kept out of style_ and acted on last, through EnableWindow and ShowWindow;
  // WM_CREATE still sees the full style in its CREATESTRUCT.
  style_ = style & ~(WS_VISIBLE | WS_DISABLED);
  exStyle_ = exStyle;
  QWidget* widget = MakeWidget(parentWindow, title, rect);
  state_->owner = child ? nullptr : parent;
  // Size and position come from the widget, not from rect, so they are what the widget took on.
  // The struct lives in this stack frame: a WM_CREATE handler must not keep the pointer.
  CREATESTRUCT cs{createParam, parent, widget->height(), widget->width(), widget->y(), widget->x(),
                  style,       exStyle, title,           className};
  auto procedure = [this](HWND h, UINT m, WPARAM w, LPARAM l) { return Procedure(h, m, w, l); };
  // Every step below runs handlers, which may destroy the window or delete this object.
  const std::weak_ptr<const void> life = LifeToken();
  const auto live = [this, &life] { return !life.expired() && hwnd_; };
  if (!plat::CreateWindow(className, title, child ? parent : nullptr, procedure, reinterpret_cast<LPARAM>(&cs))) {
    if (!life.expired()) delete std::exchange(state_->widget, nullptr);  // refused: already gone; never made: not yet
    return FALSE;
  }
  if (live()) AnnouncePlacement();
  if (live() && (style & WS_DISABLED)) EnableWindow(hwnd_, FALSE);
  if (live()) AfterCreate();
  if (live() && (style & WS_VISIBLE)) ShowWindow(hwnd_, SW_SHOW);
  // FALSE can also mean that a handler destroyed the window after it was made, so the caller
  // cannot take the object to be still alive.
  return live() ? TRUE : FALSE;
}

QWidget* Window::MakeWidget(Window* parentWindow, const std::wstring& title, const RECT& rect) {
  // Owned pop-ups, like children, get the other window's widget as their Qt parent, which is why
  // TearDown finds both kinds with findChildren.
  auto* widget = new WindowWidget(this, parentWindow ? parentWindow->Widget() : nullptr, Qt::Widget);
  state_->widget = widget;
  // Every window starts hidden until it is shown (WS_VISIBLE or ShowWindow). Qt would show a
  // child made before its parent shows together with the parent, and an owned pop-up made
  // under a shown owner would count as shown and come up with its window flags.
  widget->hide();
  ApplyStyles(widget, style_, exStyle_);
  widget->setGeometry(ToQRect(rect));
  widget->setWindowTitle(ToQString(title));
  state_->buffer.Resize(widget->width(), widget->height(), InitialFill(style_, exStyle_));
  return widget;
}

// WM_SIZE and WM_MOVE right after WM_CREATE, as a created window gets them.
void Window::AnnouncePlacement() {
  QWidget* widget = state_->widget;
  if (!widget) return;
  // For a top-level window pos() would include the window manager's frame, whereas geometry()
  // gives the origin of the client area. For a child, pos() is relative to its parent.
  const QPoint pos = widget->isWindow() ? widget->geometry().topLeft() : widget->pos();
  // Stored before the sends: a handler that resizes or moves the window may record newer values,
  // which storing afterwards would overwrite.
  state_->sentSize = widget->size();
  state_->sentPos = pos;
  const std::weak_ptr<const void> life = LifeToken();
  WindowAccess::Send(*this, WM_SIZE, SIZE_RESTORED, MAKELPARAM(widget->width(), widget->height()));
  if (!life.expired()) WindowAccess::Send(*this, WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
}

BOOL Window::DestroyWindow() { return hwnd_ ? plat::DestroyWindow(hwnd_) : FALSE; }

Window* Window::FromHandle(HWND hwnd) { return IsGuiThread() ? MappedWindow(hwnd) : nullptr; }

QWidget* Window::Widget() const { return state_->widget; }

BufferDC& Window::BackBuffer() { return state_->buffer; }

LRESULT Window::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first message arrives while plat::CreateWindow is still running, so the handle is bound
  // here; otherwise the WM_CREATE handler would run without hwnd_ and FromHandle would not find
  // the window.
  if (!hwnd_) {
    hwnd_ = hwnd;
    MapWindow(hwnd, this);
  }
  const std::weak_ptr<const void> life = LifeToken();
  // A stack, because a handler may send this window another message before it returns; Default
  // reads the top, which is the message being handled.
  state_->current.push_back(MSG{hwnd, message, wParam, lParam, 0, {}});
  const LRESULT result = WindowProc(message, wParam, lParam);
  if (life.expired()) return result;  // the handler deleted this window
  state_->current.pop_back();
  // Runs after the handler, so OnDestroy still has the handle, widget and buffer, and runs even if
  // an override does not call the base method.
  if (message == WM_DESTROY) TearDown();
  return result;
}

// After WM_DESTROY: child and owned windows go next, then the widget (later, once every
// event being dispatched has ended, as some may still be inside it).
void Window::TearDown() {
  State& s = *state_;
  s.drag.Cancel();
  // Emptying s.widget first makes Widget() return null for any handler run below.
  if (WindowWidget* widget = std::exchange(s.widget, nullptr)) {
    std::vector<QPointer<WindowWidget>> kids;
    // The search is recursive, so the list holds grandchildren too, which may be gone by their
    // turn because destroying their own parent took them along. Hence the QPointers and the fresh
    // tests for each kid.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
      if (auto* kid = dynamic_cast<WindowWidget*>(child)) kids.emplace_back(kid);
    }
    for (const auto& kid : kids) {
      if (kid && kid->Owner()) kid->Owner()->DestroyWindow();
    }
    widget->Detach();
    if (QWidget::mouseGrabber() == widget) widget->releaseMouse();
    widget->hide();
    WidgetRelease::Release(widget);
  }
  UnmapWindow(hwnd_);
  // Tells the destructor that nothing is left to destroy, and lets CreateEx accept the object
  // again.
  hwnd_ = nullptr;
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  using Handler = LRESULT (*)(Window&, WPARAM, LPARAM);
  // Built once, on the first message, and shared by all windows; the lambdas capture nothing, so
  // they convert to plain function pointers. For handlers that return void, the comma supplies the
  // answer 0. WM_COMMAND goes on to Default when OnCommand returns FALSE, and a message without an
  // entry goes straight to DefWindowProc.
  static const std::unordered_map<UINT, Handler> handlers = {
      {WM_CREATE, [](Window& w, WPARAM, LPARAM l) -> LRESULT { return w.OnCreate(reinterpret_cast<CREATESTRUCT*>(l)); }},
      {WM_DESTROY, [](Window& w, WPARAM, LPARAM) -> LRESULT { return w.OnDestroy(), 0; }},
      {WM_PAINT, [](Window& w, WPARAM, LPARAM) -> LRESULT { return w.OnPaint(w.state_->buffer), 0; }},
      {WM_MOUSEMOVE, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnMouseMove(p, PointOf(l)), 0; }},
      {WM_LBUTTONDOWN, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnLButtonDown(p, PointOf(l)), 0; }},
      {WM_LBUTTONUP, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnLButtonUp(p, PointOf(l)), 0; }},
      {WM_LBUTTONDBLCLK, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnLButtonDblClk(p, PointOf(l)), 0; }},
      {WM_RBUTTONDOWN, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnRButtonDown(p, PointOf(l)), 0; }},
      {WM_RBUTTONUP, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnRButtonUp(p, PointOf(l)), 0; }},
      {WM_RBUTTONDBLCLK, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnRButtonDblClk(p, PointOf(l)), 0; }},
      {WM_MOUSELEAVE, [](Window& w, WPARAM, LPARAM) -> LRESULT { return w.OnMouseLeave(), 0; }},
      {WM_MOUSEWHEEL, [](Window& w, WPARAM p, LPARAM l) -> LRESULT {
         // The wheel distance is signed: a high word of 0xFF88 becomes -120.
         return w.OnMouseWheel(LOWORD(p), static_cast<short>(HIWORD(p)), PointOf(l));
       }},
      {WM_SETCURSOR, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnSetCursor(HandleOf(p), Low(l), High(l)); }},
      {WM_NCHITTEST, [](Window& w, WPARAM, LPARAM l) -> LRESULT { return w.OnNcHitTest(PointOf(l)); }},
      {WM_KEYDOWN, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnKeyDown(p, Low(l), High(l)), 0; }},
      {WM_KEYUP, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnKeyUp(p, Low(l), High(l)), 0; }},
      {WM_SYSKEYDOWN, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnSysKeyDown(p, Low(l), High(l)), 0; }},
      {WM_CHAR, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnChar(p, Low(l), High(l)), 0; }},
      {WM_TIMER, [](Window& w, WPARAM p, LPARAM) -> LRESULT { return w.OnTimer(p), 0; }},
      {WM_SHOWWINDOW, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnShowWindow(p != 0, l), 0; }},
      {WM_MOVE, [](Window& w, WPARAM, LPARAM l) -> LRESULT { return w.OnMove(GET_X_LPARAM(l), GET_Y_LPARAM(l)), 0; }},
      {WM_SIZE, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnSize(p, Low(l), High(l)), 0; }},
      {WM_ACTIVATE, [](Window& w, WPARAM p, LPARAM l) -> LRESULT {
         return w.OnActivate(LOWORD(p), HandleOf(l), HIWORD(p)), 0;
       }},
      {WM_SETFOCUS, [](Window& w, WPARAM p, LPARAM) -> LRESULT { return w.OnSetFocus(HandleOf(p)), 0; }},
      {WM_KILLFOCUS, [](Window& w, WPARAM p, LPARAM) -> LRESULT { return w.OnKillFocus(HandleOf(p)), 0; }},
      {WM_CLOSE, [](Window& w, WPARAM, LPARAM) -> LRESULT { return w.OnClose(), 0; }},
      {WM_COMMAND, [](Window& w, WPARAM p, LPARAM l) -> LRESULT { return w.OnCommand(p, l) ? 0 : w.Default(); }},
  };
  const auto found = handlers.find(message);
  return found == handlers.end() ? DefWindowProc(message, wParam, lParam) : found->second(*this, wParam, lParam);
}

LRESULT Window::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // An OnClose override that does not call the base method therefore keeps the window open. The
    // object may be deleted during this call, so no member is used after it.
    case WM_CLOSE: DestroyWindow(); break;
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETCURSOR: return DefaultCursor(wParam, lParam);
    case WM_NCLBUTTONDOWN: StartCaptionDrag(wParam); break;
    case WM_SYSKEYDOWN: AltF4(wParam, lParam); break;
    // The low four bits are not part of the command: 0xF063 is handled as 0xF060.
    case WM_SYSCOMMAND: SystemCommand(wParam & 0xFFF0); break;
    default: break;
  }
  return 0;
}

// A child asks its parent first; in the client area the arrow is set.
BOOL Window::DefaultCursor(WPARAM wParam, LPARAM lParam) {
  // A parent that is itself a child asks its own parent in the same way, so by default the
  // outermost window decides first. TRUE ends the search; the arrow is set with FALSE, which
  // leaves the windows further in free to choose another cursor.
  Window* parent = (style_ & WS_CHILD) ? WindowAccess::ParentOf(*this) : nullptr;
  if (parent && WindowAccess::Send(*parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  if (Low(lParam) == HTCLIENT) SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return FALSE;
}

void Window::StartCaptionDrag(WPARAM hit) {
  if (hit == HTCAPTION && state_->widget) state_->drag.Start(state_->widget, state_->lastCursor);
}

void Window::AltF4(WPARAM vk, LPARAM lParam) {
  // Goes by way of WM_SYSCOMMAND and WM_CLOSE rather than destroying the window, so a subclass can
  // step in at either message.
  if (vk == VK_F4 && (lParam & KF_ALTDOWN_BIT) && !(style_ & WS_CHILD)) {
    WindowAccess::Send(*this, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
}

void Window::SystemCommand(WPARAM command) {
  // Read before WM_CLOSE is sent, as that may delete this object. Afterwards only locals are used,
  // and since command is SC_CLOSE none of the later branches touches the old widget pointer.
  QWidget* widget = state_->widget;
  if (command == SC_CLOSE) WindowAccess::Send(*this, WM_CLOSE);
  if (!widget) return;
  if (command == SC_MINIMIZE) widget->showMinimized();
  if (command == SC_MAXIMIZE) widget->showMaximized();
  if (command == SC_RESTORE) widget->showNormal();
}

LRESULT Window::Default() {
  if (state_->current.empty()) return 0;
  // Copied, because DefWindowProc may send further messages that grow the vector, or delete the
  // object. The message is replayed as it arrived: arguments that an override changed before
  // calling the base method have no effect.
  const MSG m = state_->current.back();
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

BOOL Window::PreTranslateMessage(MSG*) { return FALSE; }
BOOL Window::TranslateDialogKey(const MSG&) { return FALSE; }

int Window::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }
void Window::OnDestroy() { Default(); }
void Window::OnPaint(DC&) { Default(); }
void Window::OnMouseMove(UINT, POINT) { Default(); }
void Window::OnLButtonDown(UINT, POINT) { Default(); }
void Window::OnLButtonUp(UINT, POINT) { Default(); }
void Window::OnLButtonDblClk(UINT, POINT) { Default(); }
void Window::OnRButtonDown(UINT, POINT) { Default(); }
void Window::OnRButtonUp(UINT, POINT) { Default(); }
void Window::OnRButtonDblClk(UINT, POINT) { Default(); }
void Window::OnMouseLeave() { Default(); }
BOOL Window::OnMouseWheel(UINT, short, POINT) { return static_cast<BOOL>(Default()); }
BOOL Window::OnSetCursor(HWND, UINT, UINT) { return static_cast<BOOL>(Default()); }
LRESULT Window::OnNcHitTest(POINT) { return Default(); }
void Window::OnKeyDown(UINT, UINT, UINT) { Default(); }
void Window::OnKeyUp(UINT, UINT, UINT) { Default(); }
void Window::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void Window::OnChar(UINT, UINT, UINT) { Default(); }
void Window::OnTimer(UINT_PTR) { Default(); }
void Window::OnShowWindow(BOOL, UINT) { Default(); }
void Window::OnMove(int, int) { Default(); }
void Window::OnSize(UINT, int, int) { Default(); }
void Window::OnActivate(UINT, HWND, BOOL) { Default(); }
void Window::OnSetFocus(HWND) { Default(); }
void Window::OnKillFocus(HWND) { Default(); }
void Window::OnClose() { Default(); }
// Does not call Default itself: the WM_COMMAND entry does that on FALSE, and the default handling
// would run twice.
BOOL Window::OnCommand(WPARAM, LPARAM) { return FALSE; }

}  // namespace plat::ui
