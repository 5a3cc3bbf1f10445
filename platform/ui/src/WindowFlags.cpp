#include "WindowFlags.h"

#include <QWidget>
#include <QWindow>

#include "plat/ui/WindowStyles.h"

namespace plat::ui {

namespace {

struct FlagRule {
  DWORD bit;
  Qt::WindowFlags flags;
};

constexpr FlagRule kCaptionRules[] = {
    {WS_SYSMENU, Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint},
    {WS_MINIMIZEBOX, Qt::WindowMinimizeButtonHint},
    {WS_MAXIMIZEBOX, Qt::WindowMaximizeButtonHint},
};

constexpr FlagRule kExRules[] = {
    {WS_EX_TOPMOST, Qt::WindowStaysOnTopHint},
    {WS_EX_NOACTIVATE, Qt::WindowDoesNotAcceptFocus},
    {WS_EX_TRANSPARENT, Qt::WindowTransparentForInput},
};

Qt::WindowFlags FlagsFor(DWORD style, DWORD exStyle) {
  if (style & WS_CHILD) return Qt::Widget;
  Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : Qt::Window;
  if (exStyle & WS_EX_POPUPMENU) flags = Qt::Popup;
  if (!(style & WS_CAPTION)) flags |= Qt::FramelessWindowHint;
  if (style & WS_CAPTION) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  for (const auto& rule : kCaptionRules) {
    if ((style & WS_CAPTION) && (style & rule.bit)) flags |= rule.flags;
  }
  for (const auto& rule : kExRules) {
    if (exStyle & rule.bit) flags |= rule.flags;
  }
  // A window manager would frame a window that only shows something, and its frame would
  // take the clicks meant for what lies below.
  if (exStyle & WS_EX_TRANSPARENT) flags |= Qt::X11BypassWindowManagerHint;
  return flags;
}

// A shown window whose flags differ only in staying on top keeps its native window: the
// window system is asked to restack it. Qt's setWindowFlags would hide and show it again,
// and a button held on it meanwhile would lose its release.
bool RestackInPlace(QWidget& widget, Qt::WindowFlags flags) {
  QWindow* native = widget.windowHandle();
  if (!widget.isWindow() || widget.isHidden() || native == nullptr) return false;
  if ((widget.windowFlags() ^ flags) != Qt::WindowStaysOnTopHint) return false;
  widget.overrideWindowFlags(flags);
  native->setFlags(flags);
  if (flags & Qt::WindowStaysOnTopHint) widget.raise();
  return true;
}

}  // namespace

bool IsLayered(DWORD style, DWORD exStyle) { return (exStyle & WS_EX_LAYERED) && !(style & WS_CHILD); }

Color InitialFill(DWORD style, DWORD exStyle) {
  return IsLayered(style, exStyle) ? Color{0, 0, 0, 0} : Color{255, 255, 255, 255};
}

void ApplyStyles(QWidget* widget, DWORD style, DWORD exStyle) {
  const bool layered = IsLayered(style, exStyle);
  widget->setAttribute(Qt::WA_TranslucentBackground, layered);
  widget->setAttribute(Qt::WA_NoSystemBackground, true);
  widget->setAttribute(Qt::WA_OpaquePaintEvent, !layered && !(style & WS_CHILD));
  widget->setAttribute(Qt::WA_TransparentForMouseEvents, exStyle & WS_EX_TRANSPARENT);
  widget->setAttribute(Qt::WA_ShowWithoutActivating, exStyle & WS_EX_NOACTIVATE);
  widget->setFocusPolicy((exStyle & WS_EX_NOACTIVATE) ? Qt::NoFocus : Qt::StrongFocus);
  widget->setMouseTracking(true);
  const Qt::WindowFlags flags = FlagsFor(style, exStyle);
  if (widget->windowFlags() == flags || RestackInPlace(*widget, flags)) return;
  const bool visible = !widget->isHidden();
  widget->setWindowFlags(flags);
  if (!visible) return;
  widget->setAttribute(Qt::WA_ShowWithoutActivating, true);
  widget->show();
  widget->setAttribute(Qt::WA_ShowWithoutActivating, exStyle & WS_EX_NOACTIVATE);
}

}  // namespace plat::ui
