#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Transport/TransferWindow/CTaskViewCommand.h"
#include "Transport/TransferWindow/CTaskViewControl.h"
#include "Transport/TransferWindow/CTaskViewControl2.h"
#include "Transport/TransferWindow/PendingRows.h"
#include "Transport/TransferWindow/TransferWindowMessages.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "mfcctrl/ShadowWnd.h"
#include "plat/Clock.h"
#include "plat/Thread.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

class ITransferTipWindows;
class ITransferWindowEngine;
class ITransferWindowHost;

// The transfer manager window: a running and a finished tab, each with its list and its
// action button, the shut-down option and the running summary in the title. It holds no
// transfer logic: two refresh threads copy the manager's tables every 500 ms (with an engine
// that tells of its changes, only while something changes or transfers run) and leave the
// copies for the window (PendingRows), which hands them to the lists on its own thread; a
// refresh thread never waits for the window's thread. Each user action runs as a call of
// the manager on a short-lived worker while the window keeps serving messages.
//
// Made, shown and destroyed on the GUI thread. The engine (may be null: no manager),
// host, tip windows (may be null) and clock must outlive the window. Stop (or the
// destructor) ends the refresh threads and every wait before the window goes.
class CTransManageUIDlg : public plat::ui::Dialog {
 public:
  enum ButtonId { kClose = 1, kMinimise, kShutDownOption, kClearRecords, kPauseOrStartAll, kRunningTab, kFinishedTab };
  static constexpr int kWidth = 685;
  static constexpr int kHeight = 433;
  static constexpr plat::DWORD kRefreshMs = 500;
  static constexpr int kCountDownSeconds = 30;
  static constexpr int kRunningListId = 600;
  static constexpr int kFinishedListId = 700;

  CTransManageUIDlg(ITransferWindowEngine* engine, ITransferWindowHost& host, ITransferTipWindows* tips,
                    plat::Clock& clock = plat::SystemClock());
  ~CTransManageUIDlg() override;

  // Creates the hidden window with the desktop as parent, once.
  bool Create();
  // Sets the stop flag, ends every wait and joins the refresh threads with a bound.
  void Stop();
  // Pause all, or start all when all are paused; nothing while the button is disabled.
  void OnPauseOrStartAll();
  // Starts all (resume) or pauses all, as the tray's command asks; the button follows.
  void PauseOrStartAll(bool resume);
  // Called on the GUI thread after each refresh of the running list that sees an item
  // waiting or running, or an upload or a download running.
  void SetActiveListener(std::function<void()> active) { activeListener_ = std::move(active); }
  // While suspended the refresh shows only the plain captions.
  void SetSuspended(bool suspended) { suspended_ = suspended; }
  bool Suspended() const { return suspended_; }
  // Whether the last refresh saw a running upload, a running download.
  bool IsUploading() const { return uploading_; }
  bool IsDownloading() const { return downloading_; }

  const std::wstring& Title() const { return title_; }
  const std::wstring& RunningCaption() const { return runningCaption_; }
  const std::wstring& FinishedCaption() const { return finishedCaption_; }
  bool RunningTabSelected() const { return runningTab_; }
  bool AllPaused() const { return allPaused_; }
  bool ShutDownWhenDone() const { return shutDown_; }
  const CDUIBitmapButton& Button(ButtonId id) const;
  const std::wstring& ButtonText(ButtonId id) const;
  CTaskViewControl& RunningList() { return runningList_; }
  CTaskViewControl2& FinishedList() { return finishedList_; }
  const ExpandedItems& Expanded() const { return expanded_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnDestroy() override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnSize(plat::UINT type, int cx, int cy) override;

 private:
  // The host's code telling it the shut-down option's state (wParam 1 on, 0 off).
  static constexpr int kHostShutDownOption = 1109;

  // Set-up steps.
  void CreateLists();
  void LoadListImages();
  void StartRefresh();
  void CreateButtons();
  void SetUpButton(CDUIBitmapButton& button, ButtonId id, const plat::ui::RECT& rect, const wchar_t* images,
                   const std::wstring& text);

  // Refresh threads and what they post; true when unfinished items were copied.
  bool RunningPass();
  void FinishedPass();
  // The waiting rows into the vector and the list; GUI thread.
  void TakeRunningRows();
  void TakeFinishedRows();
  void OnRunningChanged();
  void OnFinishedChanged();
  void FollowCounts();
  void CheckShutDown();

  // Buttons and tabs.
  void OnButton(int id);
  void SelectTab(bool running);
  void ShowSelectedTab();
  void SetButtonText(ButtonId id, const std::wstring& text);
  void Repaint();

  // List commands.
  plat::LRESULT OnRunningCommand(int code, plat::LPARAM arg);
  plat::LRESULT OnFinishedCommand(int code, plat::LPARAM arg);
  bool RowItem(const CViewControl2& list, plat::LPARAM index, TaskItemRecord& item);
  void StartCommand(const TaskItemRecord& item);
  void Open(const TaskItemRecord& item);
  void OpenOtherSide(const TaskItemRecord& item);
  void OpenElement(const TaskElementRecord& element);
  void LocateUpload(const TaskItemRecord& item);
  void ShowLocalPath(const std::wstring& path);
  // Runs the action on a worker and serves messages until it ended or the stop flag is
  // set; false when no worker could be started (the action is dropped).
  bool RunWorker(std::function<void(ITransferWindowEngine&)> action);

  // Drawing.
  void DrawBars(plat::ui::DC& dc);
  void DrawTabs(plat::ui::DC& dc);
  void DrawShutDownOption(plat::ui::DC& dc);

  ITransferWindowEngine* engine_;
  ITransferWindowHost& host_;
  ITransferTipWindows* tips_;
  plat::Clock& clock_;

  std::wstring title_ = L"传输管理";
  std::wstring runningCaption_ = L"传输任务";
  std::wstring finishedCaption_ = L"传输完成";
  std::wstring buttonTexts_[kFinishedTab + 1];
  bool runningTab_ = true;
  bool allPaused_ = false;
  bool shutDown_ = false;
  bool hadTransfers_ = false;
  bool countDownOpen_ = false;
  int lastFinishedCount_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> suspended_{false};
  // What the last rows taken say; GUI thread.
  int activeCount_ = 0;
  int pausedCount_ = 0;
  std::function<void()> activeListener_;
  bool uploading_ = false;
  bool downloading_ = false;

  PendingRows pendingRunning_;
  PendingRows pendingFinished_;
  // The rows the lists show; GUI thread.
  std::vector<TaskItemRecord> running_;
  std::vector<TaskItemRecord> finished_;
  ExpandedItems expanded_;

  CTaskViewControl runningList_;
  CTaskViewControl2 finishedList_;
  CTaskViewCommand runningCommand_{nullptr};
  CTaskViewCommand2 finishedCommand_{nullptr};
  plat::ui::Font titleFont_;
  plat::ui::Font labelFont_;
  plat::ui::Image tabImages_[3];  // tab_check, tab_uncheck, Uncheck_1
  plat::ui::Image checkImages_[2];  // on, off
  DUIControlList controls_;
  CDUIBitmapButton buttons_[kFinishedTab];
  bool tracking_ = false;
  CShadowWnd shadow_;

  plat::Thread runningRefresh_{"TransRunRefresh"};
  plat::Thread finishedRefresh_{"TransFinRefresh"};
};
