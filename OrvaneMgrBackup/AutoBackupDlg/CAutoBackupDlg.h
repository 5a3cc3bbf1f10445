#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BkListCtrl/CBkListCtrl.h"
#include "BkListCtrl/IBkCommand.h"
#include "Records/BackupDirNotify.h"
#include "mfcctrl/DUIBitmapButton.h"
#include "mfcctrl/DUIControlList.h"
#include "mfcctrl/ShadowWnd.h"
#include "plat/ui/Dialog.h"
#include "plat/ui/Font.h"

class IBackupDlgHost;

// The backup plug-in's view: a drawn pop-up of 585 x 382 in which the user binds up to ten
// local folders to cloud folders and follows, pauses, resumes and removes them (the list,
// CBkListCtrl). It does no backup work: commands go to the engine through the host, and the
// engine's replies (4880 to 4886, a tagBackupDirNotify the dialog frees) update the list or
// show a notice. Without a running engine it says why beside its title and its add button
// tells that instead of asking for folders. Made once by the module, owned by the host's main
// window, hidden (never destroyed) by its buttons; while shown it is modal to its owner. GUI
// thread only.
class CAutoBackupDlg final : public plat::ui::Dialog {
 public:
  static constexpr int kWidth = 585;
  static constexpr int kHeight = 382;
  static constexpr int kMaxFolders = 10;
  static constexpr int kAddButton = 5600;
  static constexpr int kBackgroundButton = 5601;
  static constexpr int kCloseButton = 5602;
  static constexpr plat::UINT_PTR kNoticeTimer = 20140918;
  static constexpr plat::UINT kNoticeDelayMs = 100;
  // The message box's buttons and icons.
  static constexpr plat::UINT kBoxOk = 1;
  static constexpr plat::UINT kBoxOkClose = 2;
  static constexpr plat::UINT kIconNotice = 0x20;
  static constexpr plat::UINT kIconQuestion = 0x10;
  static constexpr plat::UINT WM_BACKUP_DELETE_REQUEST = 4887;  // l: the folder's path (std::wstring, owned)

  // host outlives the dialog.
  explicit CAutoBackupDlg(IBackupDlgHost& host);
  ~CAutoBackupDlg() override;

  // The hidden pop-up owned by parent; publishes its window to the host. FALSE when it
  // exists or cannot be made.
  plat::BOOL Create(plat::HWND parent);
  // Centres the dialog on its owner, shows it and brings it to the front.
  void ShowCentred();

  CBkListCtrl& List() { return list_; }
  int ShownCount() const { return shownCount_; }
  int BoundCounter() const { return boundCounter_; }
  const std::vector<std::wstring>& PendingMissing() const { return missing_; }
  // The add button's flow (tests and the button).
  void OnAddBtn();

 protected:
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnShowWindow(plat::BOOL show, plat::UINT status) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  void OnDestroy() override;

 private:
  // The list's commands.
  class CBackupCommand final : public IBkCommand {
   public:
    explicit CBackupCommand(CAutoBackupDlg& dlg) : dlg_(dlg) {}
    int CancelBackup(const std::wstring& path) override { return dlg_.HandleBkCommand(path, 0); }
    int StartBackup(const std::wstring& path) override { return dlg_.HandleBkCommand(path, 1); }
    int PauseBackup(const std::wstring& path) override { return dlg_.HandleBkCommand(path, 2); }
    int ShowCloudLocation(const std::wstring& path) override { return dlg_.HandleBkCommand(path, 3); }
    int CloseView() override { return dlg_.HandleBkCommand({}, 4); }

   private:
    CAutoBackupDlg& dlg_;
  };

  int HandleBkCommand(const std::wstring& path, int slot);
  void OnButtonClick(int id);
  void AddFolder();
  void HideView();
  // A notice box over the list. Boxes and pickers are modal to the dialog; meanwhile it
  // takes no removal request (busy_). Disabling the dialog would disable them with it.
  int Notice(const std::wstring& text, const std::wstring& caption, plat::UINT buttons, plat::UINT icon);
  void ShowPendingMissing();
  void OnDeleteRequest(const std::wstring& path);

  // The engine's replies (AutoBackupDlgReplies.cpp); each takes the record.
  void OnEngineReply(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> record);
  void OnAddResult(int code, std::unique_ptr<tagBackupDirNotify> record);
  void DelItem(int code, std::unique_ptr<tagBackupDirNotify> record);
  void FailureNotice(const wchar_t* text);
  void LowerBoundCounter();
  void CountRows();

  IBackupDlgHost& host_;
  CBackupCommand command_{*this};
  CBkListCtrl list_;
  CDUIBitmapButton addBtn_;
  CDUIBitmapButton backgroundBtn_;
  CDUIBitmapButton closeBtn_;
  DUIControlList buttons_;
  std::unique_ptr<CShadowWnd> shadow_;
  std::wstring imageFolder_;
  std::wstring lastFolder_;
  std::vector<std::wstring> missing_;
  int shownCount_ = 0;
  int boundCounter_ = 0;
  bool tracking_ = false;
  bool refocus_ = true;
  bool busy_ = false;
  plat::HWND parent_ = nullptr;
  plat::ui::Font titleFont_{L"微软雅黑", -14, 400};
  plat::ui::Font lightFont_{L"微软雅黑", -12, 300};
  plat::ui::Font boldFont_{L"微软雅黑", -12, 700};
};
