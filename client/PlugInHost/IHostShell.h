#pragma once

#include <memory>
#include <string>

#include "PlugInContract/ModuleRecords.h"
#include "plat/WinTypes.h"

namespace plat::ui {
class Image;
}  // namespace plat::ui

namespace plat::skin {
class Skin;
}
namespace plat::ui {
struct RECT;
}

// What the plug-in host reaches outside itself: the main and floating windows, tray, lock,
// icon cache, web gate and module values. Called on the caller's thread, often a
// module's worker: every member must be safe from any thread (post window messages, or
// take the implementer's own lock).
class IHostShell {
 public:
  enum class Page { Doc, Share };

  virtual ~IHostShell() = default;

  virtual plat::skin::Skin* Skin() = 0;

  // Module values of the logged-in user: account and catalogue-ID prefix.
  virtual void SetModuleValues(const std::wstring& account, const std::wstring& prefix) = 0;

  // Windows. Null when the window does not exist.
  virtual plat::HWND MainWindow() = 0;
  virtual plat::HWND FloatingWindow() = 0;
  virtual bool IsLive(plat::HWND hwnd) = 0;
  virtual void ShowView(plat::HWND hwnd) = 0;
  virtual void Post(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) = 0;
  virtual plat::LRESULT Send(plat::HWND hwnd, int message, plat::WPARAM w, plat::LPARAM l) = 0;
  // Posts the record as w; the receiver frees it, or the post does when it fails.
  virtual void PostSummary(plat::HWND hwnd, int message, std::unique_ptr<TransferSummary> record,
                           plat::LPARAM l) = 0;

  // Main window: show it and bring it to the top; or switch to a page first, restoring it
  // from minimised (maximised again when it was).
  virtual void ShowMainWindow() = 0;
  virtual void ShowPage(Page page) = 0;
  virtual bool MainWindowRect(plat::ui::RECT* rect) = 0;
  virtual void SetBackupState(int state) = 0;

  // Floating window: whether the user left it shown; topmost without activating, or hidden.
  virtual bool FloatingShownFlag() = 0;
  // The floating window's rectangle on the screen; false (rect untouched) while it is hidden.
  virtual bool FloatingRect(plat::ui::RECT* rect) = 0;
  virtual void ShowFloatingNoActivate() = 0;
  virtual void HideFloating() = 0;

  virtual void HideTrayMenu() = 0;
  virtual void SetAutoShutdown(bool on) = 0;
  virtual void SignalWebGate() = 0;

  // UI lock: whether it is locked; hide a window and restore it on unlock (nothing when no
  // lock manager exists).
  virtual bool IsUiLocked() = 0;
  virtual void HideForLock(plat::HWND hwnd) = 0;

  // File-type icons and named pictures of the icon cache (first text, is-file flag, second
  // text of a catalogue item); owned by the cache, null for an unknown picture name.
  virtual plat::ui::Image* SmallIcon(const std::wstring& first, bool isFile, const std::wstring& second) = 0;
  virtual plat::ui::Image* LargeIcon(const std::wstring& first, bool isFile, const std::wstring& second) = 0;
  virtual plat::ui::Image* NamedImage(const std::wstring& name) = 0;
};
