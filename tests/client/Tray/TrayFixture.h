#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "PlugInContract/IModule.h"
#include "Tray/CTray.h"
#include "plat/skin/Skin.h"
#include "support/ManualClock.h"

namespace traytest {

// The notification area: every call recorded; calls fail while failing is set.
class FakeBackend final : public ITrayBackend {
 public:
  struct Call {
    TrayOp op;
    TrayNotifyData data;
  };
  std::vector<Call> calls;
  bool failing = false;
  bool hostReturned = false;

  std::function<void()> hostChanged;  // the tray's watch of the tray host, while it watches

  bool Notify(TrayOp op, const TrayNotifyData& data) override;
  bool TrayHostReturned() override;
  void WatchTrayHost(std::function<void()> changed) override { hostChanged = std::move(changed); }

  // The icon and tip last given for a field, as the shell would show them.
  const plat::ui::Image* ShownIcon() const;
  std::wstring ShownTip() const;
  int Count(TrayOp op) const;
};

// The file-manager module: Notify and Sync codes recorded with their parameters.
class FakeModule final : public IModule {
 public:
  struct Call {
    int code;
    plat::WPARAM w;
    plat::LPARAM l;
    std::wstring dataPoint;  // key and value of a 1232 record
  };
  std::vector<Call> notified;
  int allPaused = 0;
  int pauseEnabled = 1;
  int syncs = 0;

  bool Init(IApplication*) override { return true; }
  int GetModule(plat::HWND, wchar_t*, wchar_t*, plat::HWND*) override { return 0; }
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override;
  int Sync(int code, plat::WPARAM w, plat::LPARAM l) override;
  bool CanQuit() override { return true; }
  void Stop() override {}
};

// The application: state as fields, every command counted by name in order.
class FakeHost final : public ITrayHost {
 public:
  plat::skin::Skin* skin = nullptr;
  std::array<plat::ui::Image, kTrayIconCount> icons;
  bool loggedIn = true;
  bool exiting = false;
  bool locked = false;
  bool lockPrompt = false;
  bool moduleLoaded = true;
  FakeModule module;
  bool autoShutdown = false;
  bool floatShown = true;
  int usageResult = 0;
  std::vector<std::wstring> usage;  // event keys in order
  std::vector<std::string> commands;

  const plat::ui::Image* Icon(TrayIconKind kind) const { return &icons[static_cast<int>(kind)]; }

  plat::skin::Skin* SkinObject() override { return skin; }
  const plat::ui::Image* TrayIcon(TrayIconKind kind) override { return Icon(kind); }
  bool IsLoggedIn() override { return loggedIn; }
  bool IsExiting() override { return exiting; }
  bool IsLocked() override { return locked; }
  bool LockPromptOpen() override { return lockPrompt; }
  IModule* DocModule() override { return moduleLoaded ? &module : nullptr; }
  std::wstring Account() override { return L"13800000000"; }
  bool GetAutoShutdown() override { return autoShutdown; }
  bool IsFloatWindowShown() override { return floatShown; }
  int RecordUsage(tagUserBehaviorLog& record) override;
  void ShowFloatWindow(bool show) override { commands.push_back(show ? "ShowFloat" : "HideFloat"); }
  void ShowSettings() override { commands.push_back("Settings"); }
  void ShowAbout() override { commands.push_back("About"); }
  void ShowFeedback() override { commands.push_back("Feedback"); }
  void CheckForUpgrade() override { commands.push_back("CheckForUpgrade"); }
  void Restart() override { commands.push_back("Restart"); }
  void ReLoginAuto() override { commands.push_back("ReLoginAuto"); }
  void ExitClient() override { commands.push_back("ExitClient"); }
  void LockAgain() override { commands.push_back("LockAgain"); }
  void ShowCurrentWindow() override { commands.push_back("ShowCurrentWindow"); }
  void CloseMainWindow() override { commands.push_back("CloseMainWindow"); }
  void HideLockWindow() override { commands.push_back("HideLockWindow"); }
  void TrayHostRestarted() override { commands.push_back("TrayHostRestarted"); }
};

// A call of the mouse handler.
struct MouseEvent {
  plat::UINT event;
  int x;
  int y;
  plat::UINT id;
};

// A created tray on the fakes and a manual clock; the skin of the program folder is open
// and the menus use it.
class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Posts a raw mouse event as the backend does and lets the window handle it.
  void Mouse(plat::UINT event);
  // One flash timer message, as the window timer delivers it.
  void FlashTick();
  // Lets the watcher's next second pass on the clock (it waits one while the hover is
  // armed) and the window handle its tick.
  void WatchSecond();
  // Until the watcher waits on the clock with a time-out of ms (at most 10 s).
  bool AwaitWatchWait(plat::DWORD ms);
  // Runs the tray window's messages posted so far.
  void Settle();

  support::ManualClock clock;
  FakeBackend backend;
  FakeHost host;
  std::unique_ptr<plat::skin::Skin> skin;
  std::unique_ptr<CTray> tray;
  std::vector<MouseEvent> events;
  std::mutex waitsLock;
  std::vector<plat::DWORD> waits;  // the watcher's waits on the clock, their time-outs
};

}  // namespace traytest
