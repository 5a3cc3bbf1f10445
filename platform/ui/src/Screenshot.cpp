/*
 * Takes pictures in two ways: RenderWindow has a window's widget paint itself into a buffer, which
 * SaveWindowPng writes to a file, while GrabScreen copies what the primary screen shows. Both need
 * the GUI thread and answer FALSE on any other. ScreenshotDir names a folder for such files and
 * has it made.
 */
#include "plat/ui/Screenshot.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <filesystem>

#include "BufferAccess.h"
#include "WindowFlags.h"
#include "X11Desktop.h"
#include "plat/Folders.h"
#include "plat/ui/MessageBinding.h"
#include "plat/ui/Window.h"

namespace plat::ui {

namespace {
// How long a grab waits for the window manager to take hidden windows' frames away.
constexpr unsigned kFramesGoneMs = 2000;
}  // namespace

BOOL RenderWindow(HWND hwnd, BufferDC& out) {
  Window* window = IsGuiThread() ? Window::FromHandle(hwnd) : nullptr;
  QWidget* widget = window ? window->Widget() : nullptr;
  if (!widget) return FALSE;
  const bool layered = IsLayered(window->GetStyle(), window->GetExStyle());
  out.Resize(widget->width(), widget->height(), InitialFill(window->GetStyle(), window->GetExStyle()));
  // A layered window gets no window background, so where nothing paints the buffer keeps its
  // InitialFill.
  QWidget::RenderFlags flags = QWidget::DrawChildren;
  if (!layered) flags |= QWidget::DrawWindowBackground;
  widget->render(&BufferAccess::Pixels(out), QPoint(), QRegion(), flags);
  return TRUE;
}

BOOL SaveWindowPng(HWND hwnd, const std::string& path) {
  BufferDC shot(0, 0);
  return RenderWindow(hwnd, shot) && shot.SavePng(path) ? TRUE : FALSE;
}

BOOL GrabScreen(const RECT& area, BufferDC& out) {
  QScreen* screen = IsGuiThread() ? QGuiApplication::primaryScreen() : nullptr;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (!screen || width <= 0 || height <= 0) return FALSE;
  // Comes after the checks, so a call that must fail does not wait; without it the grab could
  // still show frames of windows already hidden.
  AwaitHiddenFramesGone(kFramesGoneMs);
  const QPixmap shown = screen->grabWindow(0, area.left, area.top, width, height);
  if (shown.isNull()) return FALSE;
  out.Resize(width, height, Color{255, 0, 0, 0});
  QPainter painter(&BufferAccess::Pixels(out));
  painter.drawPixmap(0, 0, shown);
  return TRUE;
}

std::string ScreenshotDir() {
  // The ".." is resolved on the text alone: /opt/app/bin gives /opt/app/screens.
  const std::string dir = std::filesystem::path(JoinPath(ProgramDir(), "../screens")).lexically_normal().string();
  MakeDirs(dir);
  return dir;
}

}  // namespace plat::ui
