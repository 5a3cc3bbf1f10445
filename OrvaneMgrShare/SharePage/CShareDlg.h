#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ShareAddrBar/CAddrBar.h"
#include "SharePage/ISharePage.h"
#include "SharePage/ShareControls.h"
#include "ShareView/CSViewControl.h"
#include "mfcctrl/Tips/CFileNameTipDlg.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Dialog.h"

class CShareCacheManager;
class CViewCommand;
struct CacheItem;
struct ViewCommandMsg;
struct MoveItemRecord;
struct ViewFolderRecord;
using MoveItemList = std::vector<MoveItemRecord>;
namespace plat::skin {
class IUIFormObj;
}

// Messages of the page besides the skin kit's and the view's.
inline constexpr plat::UINT WM_SHARE_HOST_NOTIFY = 0x403;  // from the host's menu window
inline constexpr plat::UINT WM_SHARE_HOST_KEY = 1285;      // w: a key pressed in the main window
inline constexpr plat::UINT WM_SHARE_LOCATE = 1269;        // w: heap StringTriple {folder, item, -}
inline constexpr plat::UINT WM_SHARE_TOOLBAR = 4868;
inline constexpr plat::UINT WM_SHARE_TRANSFER_BADGE = 4993;
inline constexpr plat::UINT WM_SHARE_RENAMED = 1125;
inline constexpr plat::UINT WM_SHARE_REGISTER_SHELL = 1118;
inline constexpr plat::UINT WM_SHARE_TRANSFERS_ACTIVE = 2826;  // transfers run: the transfer line follows

// The share page the host places into its main window (form "ShareDUI"): the tabs of
// received (0) and sent (1) shares over the share view, an address bar per tab, the tool
// bar that follows tab, place and selection, the details of the selection, the new-share
// badge and the transfer line. Commands queue leave and cancel on the caches, hand
// transfers, dialogs and players to the host and report the caches' failures (notice of
// WM_CACHE_ERROR_EVENT). The host and the skin outlive the page; the caches too.
// GUI thread only.
class CShareDlg final : public plat::ui::Dialog, public ISharePage {
 public:
  struct Parts {
    CShareCacheManager* received = nullptr;
    CShareCacheManager* sent = nullptr;
    plat::IWindowTimers* timers = nullptr;  // null: the message core's
  };
  explicit CShareDlg(const Parts& parts);
  ~CShareDlg() override;

  // ISharePage
  plat::HWND Create(plat::HWND parent, const ShareSession& session) override;
  plat::HWND Window() const override;
  bool Visible() const override;
  void RefreshShown() override;
  void SetDropWindow(plat::HWND window) override;
  void ShowPage() override;
  void Close() override;

  int Tab() const { return tab_; }
  CSViewControl* View() { return view_.get(); }
  const ShareControls& Controls() const { return controls_; }
  CAddrBar& Bar(int tab) { return tab == 0 ? receivedBar_ : sentBar_; }

  // The commands, as the tool bar, menus and view reach them.
  void SwitchTab(int tab);
  void GoHome();
  void GoBack();
  void GoForward();
  void Open();
  void Download(bool open);
  void LeaveShare();
  void CancelShare();
  void ManageMembers();
  void Refresh();
  void SwitchViewMode();
  // "ViewChangeBtn" shows the pictures of the view's painting: the list's or the icons'.
  void ShowViewModeButton();
  void UpdateToolbar();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnTimer(plat::UINT_PTR id) override;

 private:
  // Messages (ShareDlgMessages.cpp).
  bool OnPageMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result);
  bool OnResultMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
  void OnClick(plat::skin::CtrlBase* control);
  void OnMenuCommand(int id);
  void OnViewCommand(const ViewCommandMsg& event, plat::LPARAM extra);
  void OnHostKey(plat::UINT key);
  void OnNewCount(plat::WPARAM wParam, plat::LPARAM lParam);
  void OnAddrSelect(plat::WPARAM wParam);
  void OnLocate(plat::WPARAM wParam);
  void OnCacheError(plat::LPARAM lParam);
  // Set-up (CShareDlg.cpp).
  void CreateView();
  void InitBars();
  void InitShareCache();
  // Panels (ShareDlgPanels.cpp).
  void ShowDetails();
  // True while the line shows transfers.
  bool UpdateTransferLine();
  // The line's timer runs while the line shows transfers, from creation and from each
  // WM_SHARE_TRANSFERS_ACTIVE.
  void StartTransferTimer();
  void UpdateTransferBadge(plat::LPARAM lParam);
  void UpdateBackForward();
  // Opens the folder the active tab's crumbs now point at, after a step back or forward.
  void ShowCrumbsFolder();
  // Commands (ShareDlgCommands.cpp).
  void EnterFolder(const CacheItem& item);
  void OpenFile(CacheItem& item);
  int SelectionKey() const;  // the first key of the painter's selection, -1 for none
  void ShowContextMenu();
  void ShowSortMenu();
  void ApplySortChoice(int id);
  void SaveToCloud();
  void ImportFromCloud();
  void Upload();
  void NewFolder();
  void DeleteItems();
  void RenameItem();
  void OnRenamed();
  void CancelTransfer();
  // Items dropped onto a folder below the received root (ShareDlgMove.cpp); nothing when
  // one of them is the target or busy.
  void MoveItems(const MoveItemList* dragged, const ViewFolderRecord* target);
  bool PopupMenu(const wchar_t* name, const std::vector<std::pair<int, bool>>& items, plat::POINT at);
  int Ask(const wchar_t* caption, const wchar_t* text, bool question);
  void UsageRecord(const wchar_t* key);
  int HostCode(int code, plat::WPARAM w, plat::LPARAM l);
  bool Locked();
  std::vector<CacheItem*> Selected();
  bool AnyBusy(const std::vector<CacheItem*>& items) const;
  bool BelowReceivedRoot() const;
  std::wstring& TabFolder() { return tab_ == 0 ? receivedFolder_ : sentFolder_; }

  Parts parts_;
  plat::WindowTimers ownTimers_;
  plat::IWindowTimers& timers_;
  bool transferTimerOn_ = false;
  ShareSession session_;
  std::unique_ptr<CSViewControl> view_;
  std::unique_ptr<CViewCommand> command_;
  std::unique_ptr<CFileNameTipDlg> nameTip_;
  plat::skin::IUIFormObj* form_ = nullptr;
  ShareControls controls_;
  CAddrBar receivedBar_;
  CAddrBar sentBar_;
  int downloadLeft_ = 0;
  int saveLeft_ = 0;
  std::wstring receivedFolder_;
  std::wstring sentFolder_;
  std::wstring renamingId_;
  bool newFolderAllowed_ = true;
  int tab_ = 0;
  int receivedMode_ = CSViewControl::kModeList;
  int sentMode_ = CSViewControl::kModeList;
  bool sentLoaded_ = false;
  bool boxOpen_ = false;
  plat::HWND dropWindow_ = nullptr;
};
