#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Tray/TrayBackend.h"
#include "Tray/TrayHost.h"
#include "Tray/TrayMenuItems.h"
#include "plat/Clock.h"
#include "plat/Event.h"
#include "plat/Thread.h"

// handler(mouse message, cursor x, cursor y, handler id): WM_LBUTTONDOWN ... as the icon
// reports them, tray::kSyntheticClick after a left click, WM_MOUSELEAVE once the cursor
// has left the icon.
using TrayMouseHandler = std::function<void(plat::UINT event, int x, int y, plat::UINT id)>;

// The notification-area icon: its state's image and tip, flashing frames, clean mouse
// events, and the tray menu with its commands. The application owns one.
//
// All trays share one message-only window of the class "ORVANEMGR_DUI_TRAY" (made by the
// first Create, destroyed with the last tray): the icon's mouse events, the menu's
// commands (1027), menu requests from other windows and threads (1040, PostMenuRequest)
// and the flash timer arrive there, so the menu is only ever built on its thread.
//
// GUI thread only, except PostMenuRequest. The watcher thread (started by Create, stopped
// with a bounded join by Destroy) only posts the window a tick every second of the clock
// while the hover is armed (a move on the icon not yet followed by its leave), and waits
// without a time-out otherwise; the backend's notice that the tray host came or went posts
// the same tick. Host, backend and clock outlive the tray.
class CTray {
 public:
  CTray(ITrayHost& host, ITrayBackend& backend, plat::Clock& clock = plat::ProcessClock());
  ~CTray();  // Destroy
  CTray(const CTray&) = delete;
  CTray& operator=(const CTray&) = delete;

  // Makes the tray window when none exists, starts the watcher and loads the menu images;
  // 0 when the window cannot be made, else 1.
  int Create();
  // The application's mouse handler (handler id 1025).
  void SetMouseHandler(TrayMouseHandler handler);
  // Adds or removes the icon when its visibility differs; the backend's result, 0 without a
  // call (no window, or nothing to change).
  plat::BOOL Show(bool show);
  // Adds the icon again with its tip and image after the tray host came back.
  plat::BOOL ShowAfterExplorerRestart();
  // Keeps at most 127 UTF-16 units of the text.
  plat::BOOL SetTip(const std::wstring& text);
  // The frames of the state (borrowed; the first is the still image); retries a failed
  // change of a shown icon up to six times, 50 ms of the clock apart.
  plat::BOOL SetImage(const std::vector<const plat::ui::Image*>& frames);
  // Steps the frames every intervalMs of the clock while the flash runs.
  void StartFlash(plat::UINT intervalMs);
  // Stops the flash and shows the still image again.
  void StopFlash();
  // Stops the flash and the watcher, removes the icon, leaves the window (destroyed with
  // the last tray) and destroys the tray menu.
  void Destroy();

  // The application's tray state (see TrayCodes.h): stops a flash and shows the state's
  // image and tip, or the lock's while the interface is locked; 65538 applies the stored
  // state again; the stored state again changes nothing; an unknown value clears it to 0.
  void SetState(int state);
  int State() const { return state_; }

  // 0 nothing, 1 a newer version exists (badge on "在线升级"), 2 the user has looked.
  void SetUpgradeBadge(int badge) { upgradeBadge_ = badge; }
  int UpgradeBadge() const { return upgradeBadge_; }
  // "在线升级" is disabled while the application's version check runs.
  void SetVersionCheckRunning(bool running) { versionCheckRunning_ = running; }

  // Builds the menu for kind (1 tray icon, 2 main window button, 4 floating window) and
  // shows it at (x, y), or at the cursor when both are 0 or less. Tray window's thread.
  void ShowMenu(int x, int y, int kind);
  // Closes the tray menu with its sub-menus.
  static void HideMenu();
  // The kind of the last menu request and whether the menu is shown.
  static void GetMenuState(int* kind, bool* visible);
  // Carries out a menu command; nothing while the application exits.
  void OnMenuNotify(int id);

  // Asks the tray window for the menu (show) or for closing it; any thread. The window
  // frees the request. false when there is no tray window.
  static bool PostMenuRequest(bool show, int x, int y, int kind);
  // The tray window; null before Create and after the last Destroy.
  static plat::HWND Window();

  bool IsVisible() const { return visible_; }
  bool IsFlashing() const { return flashing_; }
  int FrameIndex() const { return frameIndex_; }

 private:
  friend class CTrayWindow;

  // Handlers of the tray window's messages.
  void OnMouse(plat::UINT event);
  void OnFlashTimer();
  void OnWatchTick();
  void OnAltF4();

  plat::BOOL Modify(unsigned flags, const wchar_t* what);
  std::vector<MenuItem> MenuItems(int kind, bool* show);
  void StartWatcher();
  // GUI thread: arms or ends the hover and lets the watcher know.
  void SetHoverArmed(bool armed);

  ITrayHost& host_;
  ITrayBackend& backend_;
  plat::Clock& clock_;
  plat::UINT messageId_ = 0;
  TrayNotifyData data_;
  std::vector<const plat::ui::Image*> frames_;
  const plat::ui::Image* current_ = nullptr;
  bool visible_ = false;
  int frameIndex_ = 0;
  bool flashing_ = false;
  plat::UINT flashMs_ = 0;
  std::uint64_t nextFrameTick_ = 0;
  bool hoverArmed_ = false;
  plat::POINT hoverPoint_;
  TrayMouseHandler handler_;
  plat::UINT handlerId_ = 0;
  int state_ = 0;
  int upgradeBadge_ = 0;
  bool versionCheckRunning_ = false;
  TrayMenuImages menuImages_{};
  std::atomic<bool> hoverWatched_{false};  // hoverArmed_ as the watcher reads it
  plat::Event hoverArmedEvent_{plat::Event::Mode::Auto};
  plat::Thread watcher_{"TrayWatch"};
};
