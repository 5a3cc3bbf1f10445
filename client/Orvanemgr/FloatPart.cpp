/*
 * Owns the floating window and answers its questions about the rest of the program. Ensure makes
 * the window and registers its handle with the application; Show has no effect before that.
 * Requests from the window go on to the module, the tray, the usage service or the application.
 */
#include "FloatPart.h"

#include "App/COrvaneMgrApp.h"
#include "Log/Log.h"
#include "MainWindow/Usage.h"
#include "PlugInContract/IModule.h"
#include "Tray/CTray.h"
#include "UsageService.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

CFloatPart::CFloatPart(COrvaneMgrApp& app) : app_(app), dlg_(*this) {}

plat::HWND CFloatPart::Ensure() {
  if (!made_) {
    // Set before the attempt, so creation is tried once only: after a failure later calls just
    // return the handle as it is.
    made_ = true;
    if (!dlg_.Create()) MGR_LOG(CLog::kError, L"CFloatPart::Ensure", L"floating window not made");
    app_.SetFloatingWindow(dlg_.GetSafeHwnd());
  }
  return dlg_.GetSafeHwnd();
}

void CFloatPart::Show(bool show) {
  if (!made_) return;
  if (show) {
    dlg_.ShowNoActivate();
  } else {
    dlg_.Hide();
  }
}

void CFloatPart::NotifyModule(int code, plat::WPARAM w, plat::LPARAM l) {
  // Without the module the notification is dropped silently.
  if (IModule* doc = app_.Host().Module(kSlotDoc)) doc->Notify(code, w, l);
}

void CFloatPart::RecordUsage(const std::wstring& key, const std::wstring& extra) {
  SendUsage(UsageService(), key, app_.GetAccount(), extra);
}

void CFloatPart::RequestTrayMenu(bool show, plat::POINT screenPoint, int kind) {
  CTray::PostMenuRequest(show, screenPoint.x, screenPoint.y, kind);
}

void CFloatPart::GetTrayMenuState(int* kind, bool* visible) { CTray::GetMenuState(kind, visible); }

FrontWindow CFloatPart::GetFrontWindow() {
  FrontWindow front;
  plat::DWORD style = 0;
  bool visible = false;
  const int kind = app_.GetCurrentWindowState(&style, &visible);
  // The cast relies on the application numbering its windows as FrontWindow::Kind does.
  front.kind = static_cast<FrontWindow::Kind>(kind);
  // For a kind other than log-in or main, window keeps its default from FrontWindow.
  if (kind == FrontWindow::kLogin) front.window = app_.LoginWindow();
  if (kind == FrontWindow::kMain) front.window = app_.MainWindow();
  front.visible = visible;
  front.minimised = plat::ui::IsIconic(front.window) != 0;
  return front;
}

void CFloatPart::ShowCurrentWindow(int showCommand, int page) { app_.ShowCurrentWindow(showCommand, page); }

std::vector<plat::HWND> CFloatPart::TopLevelWindows() { return app_.TopLevelWindows(); }

plat::ui::RECT CFloatPart::WorkArea() { return app_.WorkArea(); }

void CFloatPart::Notice(const std::wstring& text) { app_.Dialogs()->MessageBox(text, L"提示", 1, 0x08); }
