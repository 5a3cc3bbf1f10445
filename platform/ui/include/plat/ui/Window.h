#pragma once

#include <memory>
#include <string>

#include "plat/Export.h"
#include "plat/msg/Messages.h"
#include "plat/ui/Geometry.h"

class QWidget;

namespace plat::ui {

class BufferDC;
class DC;
class WindowWidget;
struct WindowAccess;

// What WM_CREATE carries (lParam points to it during the call).
struct CREATESTRUCT {
  void* lpCreateParams = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  DWORD style = 0;
  DWORD dwExStyle = 0;
  std::wstring lpszName;
  std::wstring lpszClass;
};

// The base of every window of the client. It owns a Qt widget and a handle of plat::msg, so
// PostMessage, SendMessage, SetTimer and DestroyWindow work on it from any thread, and turns
// Qt's events into the messages and handlers the client's windows are written against.
//
// Thread: created, used and destroyed on the GUI thread (the thread of the QApplication,
// bound by MessageBinding); every message of the window is handled there.
//
// Input arrives as messages through SendMessage to the own handle, after PreTranslateMessage:
// mouse messages with client points and MK_ flags (WM_NCHITTEST first on a button press:
// HTCAPTION turns the press into WM_NCLBUTTONDOWN, a caption drag), WM_SETCURSOR on every
// move while the mouse is not captured, WM_MOUSELEAVE (posted) once per TrackMouseEvent
// request, keys with virtual-key codes
// (WM_KEYDOWN, WM_SYSKEYDOWN with Alt, WM_CHAR with the character), and WM_SHOWWINDOW,
// WM_MOVE, WM_SIZE, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_CLOSE (the title's close
// button; the window stays until it is destroyed), WM_PAINT (into the back buffer, which is
// then shown). Posted messages and WM_TIMER come through the bound message loop.
//
// WindowProc dispatches to the On* handlers below; each base handler does the default
// processing of its message (DefWindowProc). Destroying the window (DestroyWindow, the
// default WM_CLOSE, plat::DestroyWindow from any thread) sends WM_DESTROY to it, then
// destroys its child windows, then lets the widget go. A derived class must destroy its
// window before its own destructor ends to receive WM_DESTROY in its handlers; the base
// destructor still destroys the window, with the base handlers only. A handler may delete
// its own window object, WM_DESTROY's included: nothing of it is touched afterwards.
class ORVANE_EXPORT Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the widget and the handle, sends WM_CREATE (OnCreate; -1 refuses: WM_DESTROY is
  // sent and FALSE returned, nothing is left), then shows the window when style holds
  // WS_VISIBLE. rect is in the parent's client coordinates for WS_CHILD, else on the screen.
  // A WS_CHILD window lives inside the parent's widget; another window with a parent is
  // owned by it (kept above it, destroyed with it). FALSE off the GUI thread, when the
  // window exists already or the parent is not a window of this layer.
  BOOL CreateEx(DWORD exStyle, const std::wstring& className, const std::wstring& title, DWORD style,
                const RECT& rect, HWND parent, void* createParam = nullptr);
  BOOL DestroyWindow();

  HWND GetSafeHwnd() const { return hwnd_; }
  // The window object of a live handle of this layer, nullptr otherwise. GUI thread.
  static Window* FromHandle(HWND hwnd);

  // The widget, for the layers above that place Qt children in it; nullptr before creation.
  QWidget* Widget() const;
  // The back buffer WM_PAINT draws into: client-sized, kept between paints, white at first
  // (transparent for WS_EX_LAYERED windows, whose alpha is the window's).
  BufferDC& BackBuffer();

  DWORD GetStyle() const { return style_; }
  DWORD GetExStyle() const { return exStyle_; }

 protected:
  // The window procedure: runs the On* handler of the message, DefWindowProc for others.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default processing: WM_CLOSE destroys the window; WM_NCHITTEST answers HTCLIENT;
  // WM_SETCURSOR sets the arrow; WM_NCLBUTTONDOWN with HTCAPTION drags the window;
  // WM_SYSKEYDOWN Alt+F4 and WM_SYSCOMMAND SC_CLOSE send WM_CLOSE; SC_MINIMIZE, SC_MAXIMIZE,
  // SC_RESTORE change the window's state. Everything else answers 0.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // DefWindowProc for the message being handled.
  LRESULT Default();

  // Sees keyboard and mouse input before it is dispatched, first for the window that gets
  // it, then for each parent; TRUE consumes the message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Called between WM_CREATE and the first show.
  virtual void AfterCreate() {}
  // Called with key messages no PreTranslateMessage consumed, before dispatch, on the window
  // and each parent; TRUE consumes. Dialogs turn Enter and Esc into commands here.
  virtual BOOL TranslateDialogKey(const MSG& msg);

  // Expires when this object is destroyed. A handler may delete its own window (itself, or
  // through a modal run it starts): code that calls out and then touches the object checks
  // this first.
  std::weak_ptr<const void> LifeToken() const { return life_; }

  // CS_DBLCLKS or 0; takes effect for the next CreateEx.
  void SetClassStyle(UINT classStyle) { classStyle_ = classStyle; }

  virtual int OnCreate(CREATESTRUCT* cs);  // 0 to go on, -1 to refuse
  virtual void OnDestroy();
  virtual void OnPaint(DC& dc);
  virtual void OnMouseMove(UINT flags, POINT point);
  virtual void OnLButtonDown(UINT flags, POINT point);
  virtual void OnLButtonUp(UINT flags, POINT point);
  virtual void OnLButtonDblClk(UINT flags, POINT point);
  virtual void OnRButtonDown(UINT flags, POINT point);
  virtual void OnRButtonUp(UINT flags, POINT point);
  virtual void OnRButtonDblClk(UINT flags, POINT point);
  virtual void OnMouseLeave();
  virtual BOOL OnMouseWheel(UINT flags, short delta, POINT screenPoint);
  virtual BOOL OnSetCursor(HWND hwnd, UINT hitTest, UINT message);
  virtual LRESULT OnNcHitTest(POINT screenPoint);
  virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT vk, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnMove(int x, int y);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnActivate(UINT state, HWND other, BOOL minimized);
  virtual void OnSetFocus(HWND oldFocus);
  virtual void OnKillFocus(HWND newFocus);
  virtual void OnClose();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

 private:
  friend class WindowWidget;
  friend struct WindowAccess;
  struct State;

  QWidget* MakeWidget(Window* parentWindow, const std::wstring& title, const RECT& rect);
  void AnnouncePlacement();
  LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void TearDown();
  BOOL DefaultCursor(WPARAM wParam, LPARAM lParam);
  void StartCaptionDrag(WPARAM hit);
  void AltF4(WPARAM vk, LPARAM lParam);
  void SystemCommand(WPARAM command);

  HWND hwnd_ = nullptr;
  DWORD style_ = 0;
  DWORD exStyle_ = 0;
  UINT classStyle_ = 0;
  std::unique_ptr<State> state_;
  const std::shared_ptr<const char> life_ = std::make_shared<const char>();
};

}  // namespace plat::ui
