#pragma once

#include <memory>
#include <string>

#include "MainWindow/FunctionTip.h"
#include "MainWindow/MainFrameForm.h"
#include "MainWindow/MainRecords.h"
#include "MainWindow/MainService.h"
#include "MainWindow/MainWindowHost.h"
#include "MainWindow/UserSettings.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Dialog.h"

// The client's main window after log-in: the skin form "MainFrameDUI" with the module views
// (file manager, shares, subscriptions) on pages 0 to 2, the function panel on page 3, the
// account, space and level, the new-item counters and new-feature badges, the backup state,
// the push poll and the window messages of the modules, the web hand-over and the lock hot
// key. Closing only hides it. Created hidden by the start-up and destroyed with the process.
// GUI thread only; host, service and timers outlive the window.
class COrvaneMgrUIDlg : public plat::ui::Dialog {
 public:
  enum Page { kPageDoc = 0, kPageShare = 1, kPageRss = 2, kPageFunction = 3 };

  COrvaneMgrUIDlg(IMainWindowHost& host, IMainService& service, plat::IWindowTimers& timers);
  ~COrvaneMgrUIDlg() override;

  // Creates the window hidden with the desktop as parent and runs its set-up; false when the
  // skin has no "MainFrameDUI" form.
  bool Create();

  // The page shown (0 to 3), and switching to one.
  int CurrentPage() const { return page_; }
  void ShowPage(int page);
  // Maximised by the window's own buttons, and whether it was when last minimised (the tray
  // restores it maximised then).
  bool IsMaximised() const { return maximised_; }
  bool RestoreMaximised() const { return restoreMaximised_; }
  // The backup state image (application code 1140): 0 error, 1 complete, 2 paused,
  // 4 running, 7 none. From another thread: post message 1140 with the state as w.
  void SetBackupState(int state);
  // The level shown on "UserLevelBtn", -1 while none.
  int ShownLevel() const { return settings_.userLevel; }

  const CMainFrameForm& Face() const { return face_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL PreTranslateMessage(plat::MSG* msg) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT point) override;
  void OnClose() override;
  void OnCancel() override;

 private:
  using Handler = plat::LRESULT (COrvaneMgrUIDlg::*)(plat::WPARAM, plat::LPARAM);
  struct MessageEntry {
    int message;
    Handler handler;
  };
  using Action = void (COrvaneMgrUIDlg::*)();
  struct ClickEntry {
    const wchar_t* control;
    Action action;
  };
  static const MessageEntry kMessages[];
  static const ClickEntry kClicks[];

  bool InCaption(plat::POINT point) const;
  // Set-up steps.
  void RegisterWithModule();
  void CreateModules();

  // Messages (COrvaneMgrUIDlg.cpp and the handler files).
  plat::LRESULT OnSkinClick(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnCaptionDblClick(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnRelogin(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnAccount(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnSpace(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnFirstRunCheck(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnLevel(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnBackupState(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnSecondGuide(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnFloatingWindow(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnLevelChanged(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnWebRequest(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnPasswordChanged(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnChooseFolder1(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnChooseFolder2(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnShowSharePage(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnReceivedCount(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnDeviceScan(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnRssCount(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnPushResult(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnPushClosed(plat::WPARAM w, plat::LPARAM l);
  plat::LRESULT OnHotKey(plat::WPARAM w, plat::LPARAM l);

  // Clicks (MainWindowClicks.cpp).
  void CloseClicked();
  void MinClicked();
  void MaxClicked();
  void RestoreClicked();
  void MenuClicked();
  void MyFileClicked();
  void ShareClicked();
  void RssClicked();
  void FunctionClicked();
  void RecycleBinClicked();
  void StrongBoxClicked();
  void LinkFileClicked();
  void TimeLineClicked();
  void NoteClicked();
  void AutoBackupClicked();
  void AddressListClicked();
  void SmsClicked();
  void ShareGuideClicked();
  void UserLevelClicked();
  void LockClicked();
  void OpenPortalPage(int page, int extra);
  void RecordUsage(const wchar_t* key, const wchar_t* extra);
  void LockWithUsage();
  void Maximise();
  void Restore();

  // Views and badges.
  plat::HWND PageView(int page);
  void ShowViews(plat::HWND shown);
  void UpdateUserLevelUI(int level);
  void ShowLevelIfChanged(int level);
  void ShowCounter(int count, const wchar_t* single, const wchar_t* twoDigit);
  void SetCheckNewIcon();
  void UpdateMainBadge();
  void ClearBackupBadge();
  void ClearLockBadge();

  // Timers, push poll, restart and guides (MainWindowTimers.cpp).
  void CheckFirstRun();
  void StartPushPoll();
  void RequestPush();
  void RestartOnce();
  void DealReloginResult(int code);
  void ShowOrHideFloating();
  void CloseFirstGuide();
  CUserSettings Settings();

  IMainWindowHost& host_;
  IMainService& service_;
  plat::IWindowTimers& timers_;
  CMainFrameForm face_;
  CFunctionTip tip_{face_};

  int page_ = kPageDoc;
  bool maximised_ = false;
  bool tracking_ = false;  // a leave of the pointer is asked for
  bool restoreMaximised_ = false;
  int receivedCount_ = 0;
  int rssCount_ = 0;
  bool backupBadge_ = false;
  bool lockBadge_ = false;
  bool rssBadge_ = false;
  bool guideClosed_ = false;
  bool secondGuideRunning_ = false;
  bool passwordShown_ = false;
  bool restartStarted_ = false;
  bool firstRunChecked_ = false;

  ReloginRecord relogin_;
  SettingsRecord settings_;
  AccountRecord account_;
  SpaceRecord space_;
  LevelRecord level_;
  NoteRequest note_;
};

// Timer ids of the main window.
namespace maintimer {
inline constexpr plat::UINT_PTR kTipMove = 300;
inline constexpr plat::UINT_PTR kFirstPush = 303;
inline constexpr plat::UINT_PTR kPushPoll = 304;
inline constexpr plat::UINT_PTR kRestart = 20140807;
inline constexpr plat::UINT_PTR kFloating = 20140808;
}  // namespace maintimer
