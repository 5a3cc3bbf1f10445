#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "DevicePhotoView/CScanView.h"
#include "DialogKit/CDUIText.h"
#include "PeriphService/DeviceRecords.h"
#include "mfcctrl/BaseDialog.h"

class CShadowWnd;

// What the result dialog of a finished device backup shows.
struct ExternBackupResult {
  int total = 0;                 // photos chosen
  std::int64_t uploadedBytes = 0;
  std::wstring folderName;       // the device's cloud folder
  std::wstring parentId;
  std::wstring folderId;
};

// The window in which the user backs up one device's photos: the photos as thumbnails
// (CScanView), all ticked, "全选" and "全不选", and "快速备份"; then the copy into the cache
// and the upload with a progress bar and a pause / continue button, the grid shrinking as
// photos go up. At the end the result dialog opens and this one closes, or, with failed
// photos, "继续备份" tries them again. Closing during a backup asks and cancels it; the
// device pulled out while the photos are chosen or copied ends the dialog with a notice.
//
// Made on the heap; the object deletes itself once its window is destroyed. GUI thread only.
class CExternDlg : public CBaseDialog {
 public:
  enum Id { kStart = 1000, kPause = 1001, kContinue = 1002, kSelectAll = 1003, kSelectNone = 1004 };
  enum Stage { kChoosing = 0, kCaching = 1, kUploading = 2, kStopped = 3 };
  static constexpr int kWidth = 595;
  static constexpr int kHeight = 476;
  static constexpr plat::UINT_PTR kLoadingTimer = 1;

  // The dialog's outside world; an empty member takes the device manager's request, the
  // message box or nothing.
  struct Hooks {
    std::function<void(const std::wstring& sn, plat::HWND hwnd)> registerWindow;
    std::function<bool(tagDeviceInfo* device)> start;
    std::function<bool(const std::wstring& sn)> pause;
    std::function<bool(const std::wstring& sn)> resume;
    std::function<bool(const std::wstring& sn)> cancel;
    // A message box as UMessageBox shows it: 1 for OK.
    std::function<int(const wchar_t* text, const wchar_t* caption, plat::UINT buttons, plat::UINT icon,
                      plat::UINT autoCloseMs)>
        messageBox;
    std::function<void(const std::wstring& key)> dataPoint;
    // Whether the host's user interface is locked, and the hand-over of a window it hides.
    std::function<bool()> uiLocked;
    std::function<void(plat::HWND hwnd)> handToHost;
    std::function<void(const ExternBackupResult& result)> openResult;
    PhotoLoader loader;  // the photo view's; empty: the device manager's
  };

  // programDir: the host program's folder (empty: the running program's).
  CExternDlg(tagDeviceInfo* device, bool offline, Hooks hooks, std::wstring programDir = {});

  // Makes and shows the dialog, centred on the screen. FALSE when it could not; the object
  // is then still the caller's.
  plat::BOOL Create();

  CScanView& View() { return scanView_; }
  int Stage() const { return stage_; }
  int StartId() const { return startButton_.GetID(); }
  bool StartEnabled() const { return startButton_.IsEnabled() != plat::FALSE; }
  const std::wstring& StatusText() const { return statusText_.Text(); }
  bool LinksShown() const { return selectAllButton_.IsVisible() != plat::FALSE; }

 protected:
  ~CExternDlg() override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;
  void OnShowWindow(plat::BOOL show, plat::UINT status) override;
  void DrawBackground(plat::ui::DC& dc) override;
  void OnDestroy() override;

 private:
  static constexpr plat::ui::COLORREF kGreyText = plat::ui::RGB(102, 102, 102);

  // Set-up steps of OnInitDialog.
  void SetUpButtons();
  void FillView();
  // Handlers.
  void OnDUIClick(int id);
  void OnClose();
  void OnStart();
  void OnExternMessage(plat::LPARAM record);
  void OnEnded();
  void OnExternClose(bool removed);
  void UpdateStatusText(int count);
  bool NetworkNotice();
  void SetStartButton(int id, const wchar_t* text);
  void Repaint() const;
  int Box(const wchar_t* text, const wchar_t* caption, plat::UINT buttons, plat::UINT icon, plat::UINT autoCloseMs);
  void Record(const wchar_t* key) const;
  void DrawProgress(plat::ui::DC& dc, int width) const;

  tagDeviceInfo* device_;
  std::wstring sn_;
  Hooks hooks_;
  std::wstring programDir_;
  CScanView scanView_;
  CDUIBitmapButton startButton_;
  CDUIBitmapButton selectAllButton_;
  CDUIBitmapButton selectNoneButton_;
  CDUIText statusText_;
  CDUIText captionText_;
  std::unique_ptr<CShadowWnd> shadow_;
  bool removedNoticeShown_ = false;
  plat::ui::Font statusFont_;
  plat::ui::Font captionFont_;
  plat::ui::Image progressImage_;
  plat::ui::Image loadingImage_;
  int frame_ = 0;
  bool loading_ = false;
  bool overLink_ = false;
  bool progressShown_ = false;
  int percent_ = 0;
  int stage_ = kChoosing;
  bool clickArmed_ = true;
  int total_ = 0;
  std::int64_t uploadedBytes_ = 0;
  std::wstring folderName_;
  std::wstring parentId_;
  std::wstring folderId_;
  bool offline_;
  bool partialFailure_ = false;
  bool removedPending_ = false;
  bool confirmOpen_ = false;
};
