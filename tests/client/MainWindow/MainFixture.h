#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MainWindow/COrvaneMgrUIDlg.h"
#include "PlugInContract/IModule.h"
#include "clienttest/ProgramSkin.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Window.h"
#include "server/src/ilog/OprLogRecords.h"
#include "server/src/market/MarketRecords.h"
#include "support/FakeWindowTimers.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace mainwnd {

struct ModuleCall {
  bool sync;
  int code;
  plat::WPARAM w;
  plat::LPARAM l;
};

// A module that records its calls; query 1090 fills the settings record.
class FakeModule final : public IModule {
 public:
  std::vector<ModuleCall> calls;
  int settingsLevel = -1;
  bool settingsFloating = false;
  std::wstring levelAccount;  // the account text of 1138, read during the call

  bool Init(IApplication*) override { return true; }
  int GetModule(plat::HWND, wchar_t*, wchar_t*, plat::HWND*) override { return 0; }
  int Notify(int code, plat::WPARAM w, plat::LPARAM l) override;
  int Sync(int code, plat::WPARAM w, plat::LPARAM l) override;
  bool CanQuit() override { return true; }
  void Stop() override {}

  // The notifications (not queries) with code, in order.
  std::vector<ModuleCall> Notified(int code) const;
};

// A module view: a child window that keeps the messages it gets from the main window and
// draws its caption, for the screenshots.
class FakeView final : public plat::ui::Window {
 public:
  struct Got {
    int message;
    plat::WPARAM w;
    std::wstring text;  // of a web task
  };
  FakeView(plat::HWND parent, const std::wstring& caption);
  ~FakeView() override;
  plat::HWND Hwnd() const { return GetSafeHwnd(); }
  std::vector<Got> got;
  std::vector<int> Messages() const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;

 private:
  std::wstring caption_;
};

// The application: modules and views made on request, everything else recorded.
class FakeHost final : public IMainWindowHost {
 public:
  plat::skin::Skin* skin = nullptr;
  COrvaneMgrUIDlg* dialog = nullptr;
  std::wstring account = L"13800000000";
  bool webStart = false;
  bool loadShare = true;
  bool loadBackup = true;
  bool loadDoc = true;
  bool loadRss = false;
  bool docLoaded = false;  // the module exists before its view
  bool shareLoaded = false;
  FakeModule doc;
  FakeModule share;
  FakeModule backup;
  std::unique_ptr<FakeView> views[kSlotCount];
  std::vector<std::wstring> log;  // what happened, in order: "CreateShareDlg", ...
  std::vector<int> customCodes;
  bool floatingFlag = false;
  std::unique_ptr<plat::ui::Window> floating;
  bool floatingShown = false;
  int floatingShows = 0;
  int trayState = 1;
  std::vector<int> trayStates;
  int trayMenuHides = 0;
  std::vector<std::pair<plat::POINT, int>> trayMenus;
  bool networkLost = false;
  bool forcedQuit = false;
  std::vector<std::wstring> restarts;
  std::vector<int> reLogins;
  bool hasLockManager = true;
  plat::HWND lockHotKeyWindow = nullptr;
  bool locked = false;
  int lockQueries = 0;
  int lockCalls = 0;
  int lockWindowShows = 0;
  std::vector<plat::HWND> hiddenForLock;
  int lockManagerDestroyed = 0;
  std::vector<std::wstring> boxes;
  std::vector<std::vector<tagPushMsgInfo>> pushPopups;
  int pushCloses = 0;
  int feedbackCloses = 0;
  bool guideShows = true;  // ShowFirstGuide shows one
  bool guideOpen = false;
  int guideCreations = 0;
  int guideCloses = 0;
  int secondGuideRuns = 0;
  std::vector<int> chooseFolder;

  plat::skin::Skin* SkinObject() override { return skin; }
  void SetAppIcon(plat::HWND) override {}
  std::wstring Account() override { return account; }
  bool IsWebStart() override { return webStart; }
  IModule* Module(ModuleSlot slot) override;
  plat::HWND View(ModuleSlot slot) override;
  bool CreateShareDlg() override;
  bool CreateRssDlg() override;
  bool CreateBackupDlg() override;
  bool CreateDocumentDlg() override;
  int CustomMessage(int code, plat::WPARAM, plat::LPARAM) override;
  void LoadFileIcons() override { log.push_back(L"LoadFileIcons"); }
  bool FloatingFlag() override { return floatingFlag; }
  void SetFloatingFlag(bool shown) override { floatingFlag = shown; }
  plat::HWND EnsureFloatingWindow() override;
  void ShowFloatingWindow(bool show) override;
  int TrayState() override { return trayState; }
  void SetTrayState(int state) override;
  void HideTrayMenu() override { ++trayMenuHides; }
  void ShowTrayMenu(plat::POINT point, int kind) override { trayMenus.push_back({point, kind}); }
  void SetNetworkLost(bool lost) override { networkLost = lost; }
  void SetForcedQuit() override { forcedQuit = true; }
  void Restart(const std::wstring& arguments) override { restarts.push_back(arguments); }
  void ReLogin(int code) override { reLogins.push_back(code); }
  bool HasLockManager() override { return hasLockManager; }
  void BindLockHotKey(plat::HWND window) override;
  bool IsUiLocked() override {
    ++lockQueries;
    return locked;
  }
  void LockUi() override;
  void ShowLockWindow() override { ++lockWindowShows; }
  void HideForLock(plat::HWND window) override { hiddenForLock.push_back(window); }
  void DestroyLockManager() override { ++lockManagerDestroyed; }
  int MessageBox(plat::HWND, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                 unsigned icon) override;
  void ChooseCloudFolder(int code, plat::WPARAM, plat::LPARAM) override { chooseFolder.push_back(code); }
  void ShowPushPopup(const std::vector<tagPushMsgInfo>& messages) override { pushPopups.push_back(messages); }
  void ClosePushPopup() override { ++pushCloses; }
  void CloseFeedbackDialog() override { ++feedbackCloses; }
  bool ShowFirstGuide(plat::HWND owner, const plat::ui::RECT& at) override;
  bool FirstGuideOpen() override { return guideOpen; }
  bool FirstGuideVisible() override { return guideOpen; }
  void CloseFirstGuide() override;
  void RunSecondGuide() override;

  FakeView* ViewOf(ModuleSlot slot) const { return views[slot].get(); }

 private:
  bool MakeView(ModuleSlot slot, const wchar_t* caption);
};

// The service: usage records and push requests recorded.
class FakeService final : public IMainService {
 public:
  std::vector<tagUserBehaviorLog> usage;
  std::vector<std::wstring> pushRequests;
  int usageAnswer = 0;

  int RecordUsage(tagUserBehaviorLog& record) override;
  int RequestPushMessages(const std::wstring& account, plat::HWND window) override;
  std::vector<std::wstring> UsageKeys() const;
};

using FakeTimers = support::FakeWindowTimers;

using clienttest::OpenProgramSkin;

// The main window on the program skin with fake host, service and timers in a fresh home.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts again with a fresh home and fakes, for a table's next case.
  void Renew();
  // Creates the window (after the test set its settings) and handles the posted start-up.
  void Create();
  plat::HWND Hwnd() const { return dlg_->GetSafeHwnd(); }
  const CMainFrameForm& Face() const { return dlg_->Face(); }
  void Click(const wchar_t* name);
  plat::LRESULT Send(int message, plat::WPARAM w = 0, plat::LPARAM l = 0);
  // Writes the user's settings file and the program's Config.ini.
  void WriteUserSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value);
  void WriteConfig(const wchar_t* key, const wchar_t* value);
  std::wstring ReadConfig(const wchar_t* key);
  bool WindowVisible() const;
  // Saves the window's picture into the screenshot folder.
  void Screenshot(const std::string& name);

  std::unique_ptr<support::TempHome> home_;
  support::ManualClock clock_;
  std::unique_ptr<plat::skin::Skin> skin_;
  FakeHost host_;
  FakeService service_;
  FakeTimers timers_{clock_};
  std::unique_ptr<COrvaneMgrUIDlg> dlg_;
};

}  // namespace mainwnd
