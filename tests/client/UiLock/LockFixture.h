#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UiLock/CLockManager.h"
#include "clienttest/AppWindow.h"
#include "clienttest/ProgramSkin.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Window.h"

namespace uilock {

using clienttest::AppWindow;
using clienttest::OpenProgramSkin;

// Hot-key grabs recorded; keys in refused are taken by another program.
class FakeGrab final : public IHotKeyGrab {
 public:
  struct Grab {
    plat::HWND window;
    unsigned modifiers;
    unsigned key;
  };
  std::set<unsigned> refused;
  std::map<plat::HWND, Grab> held;  // by window; id is always the lock's

  bool Register(plat::HWND window, int id, unsigned modifiers, unsigned key) override;
  void Unregister(plat::HWND window, int id) override;
};

// The shell and the module: codes recorded in order, the password kept as the module would.
class FakeHost final : public ILockHost {
 public:
  struct Call {
    int code;
    std::wstring text;
    int value;
  };
  plat::skin::Skin* skin = nullptr;
  bool moduleLoaded = true;
  bool settingsAnswered = true;
  int storedHotKey = 0;
  int lockOption = 0;
  std::wstring password;  // empty: none set
  std::vector<plat::HWND> windows;
  plat::HWND floatWindow = nullptr;
  bool floatHeldHidden = false;
  bool agree = true;
  bool promptSeenOpen = false;
  const CLockManager* manager = nullptr;
  std::vector<Call> calls;
  int trayRefreshes = 0;
  int trayCloses = 0;
  int forgetEvents = 0;
  int restarts = 0;
  std::vector<std::wstring> asked;

  plat::skin::Skin* SkinObject() override { return skin; }
  bool ModuleLoaded() override { return moduleLoaded; }
  int SendModule(int code, const std::wstring& text, int value) override;
  bool LoadLockSettings(int* hotKey, int* option) override;
  std::vector<plat::HWND> TopLevelWindows() override { return windows; }
  plat::HWND FloatWindow() override { return floatWindow; }
  bool FloatHeldHidden() override { return floatHeldHidden; }
  void RefreshTray() override { ++trayRefreshes; }
  void CloseTrayMenu() override { ++trayCloses; }
  std::wstring Account() override { return L"13800000000"; }
  void RecordForgetPassword() override { ++forgetEvents; }
  bool AskOk(plat::HWND parent, const std::wstring& text, const std::wstring& caption) override;
  void Restart() override { ++restarts; }

  // The codes sent, in order.
  std::vector<int> Codes() const;
};


// A manager on the program skin with a fake host and grab; the module has password when
// given one.
class LockTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The manager bound to a host window, settings loaded.
  CLockManager& Manager();
  // A visible window of the process the lock hides.
  AppWindow& AddWindow(const std::wstring& title);
  bool Visible(const AppWindow& window) const;
  // Clicks the named control of the form the dialog shows.
  void Click(plat::ui::Window& dialog, plat::skin::CtrlBase* control);
  void Type(plat::skin::CtrlBase* edit, const std::wstring& text);

  std::unique_ptr<plat::skin::Skin> skin_;
  FakeHost host_;
  FakeGrab grab_;
  std::unique_ptr<AppWindow> mainWnd_;
  std::vector<std::unique_ptr<AppWindow>> windows_;
  std::vector<std::wstring> shows_;
  std::unique_ptr<CLockManager> manager_;
};

}  // namespace uilock
