#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AddressBar/CDocAddrMgr.h"
#include "FileManager/DocControls.h"
#include "FileManager/DocMenus.h"
#include "FileManager/IDocDialogs.h"
#include "FileManager/IDocWindowCache.h"
#include "FileManager/IDocWindowHost.h"
#include "FileManager/IFileView.h"
#include "FileManager/NavHistory.h"
#include "FileManager/PendingOpen.h"
#include "StaticTable/StaticTable.h"
#include "mfcctrl/Tips/CFileNameTipDlg.h"
#include "mfcctrl/View/CViewCommand.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Dialog.h"

class CTransManageUIDlg;
class IErrorBoxHost;
class ITransferTipWindows;
class ITransferWindowEngine;
class ITransferWindowHost;
struct PauseAllState;
struct TransferSummary;

namespace plat::skin {
class Skin;
class IUIFormObj;
}  // namespace plat::skin

// The cloud file-manager page of the main window, on the skin form "MyDocumentDUI": the
// address and tool bars, the category side bar, the file view in "ListViewHwndObj" and the
// status row. It draws nothing itself. GUI thread only; everything the parts point to
// outlives the window.
class CMyDocumentDlg : public plat::ui::Dialog {
 public:
  struct Parts {
    plat::skin::Skin* skin = nullptr;
    IFileViewFactory* views = nullptr;  // null: the page has no file view
    IDocWindowHost* host = nullptr;     // null: no network reports, no cache
    IDocWindowCache* cache = nullptr;   // null: no cache requests
    IDocDialogs* dialogs = nullptr;     // null: no sharing, preview or player
    IErrorBoxHost* boxes = nullptr;     // the module's message boxes; null shows none
    IAddrCatalog* catalog = nullptr;    // the address bar's folder paths
    plat::IWindowTimers* timers = nullptr;  // null: the message core's timers
    // The transfer manager window's engine (may be null), host (null: no such window) and
    // tip windows (may be null).
    ITransferWindowEngine* transferEngine = nullptr;
    ITransferWindowHost* transferHost = nullptr;
    ITransferTipWindows* transferTips = nullptr;
  };

  static constexpr int kViewId = 568;
  // WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN (the last has no effect here; it is kept).
  static constexpr plat::DWORD kViewStyle = 0x40000000u | 0x10000000u | 0x02000000u;
  static constexpr plat::UINT kNetworkMessage = 1114;
  static constexpr plat::UINT_PTR kTransferStatusTimer = 100;
  static constexpr plat::UINT kTransferStatusMs = 1000;
  static constexpr plat::UINT_PTR kMenuClosedTimer = 500;
  static constexpr plat::UINT_PTR kContactsTimer = 1000;
  static constexpr plat::UINT_PTR kShowTransferTimer = 1300;
  static constexpr plat::UINT_PTR kLinkCopiedTimer = 1400;
  static constexpr plat::UINT_PTR kWebPostTimer = 1500;
  static constexpr plat::UINT_PTR kTransferWindowTimer = 8800;

  explicit CMyDocumentDlg(const Parts& parts);
  ~CMyDocumentDlg() override;
  CMyDocumentDlg(const CMyDocumentDlg&) = delete;
  CMyDocumentDlg& operator=(const CMyDocumentDlg&) = delete;

  // The hidden child page of parent; its handle, or null when the form could not be loaded.
  plat::HWND Create(plat::HWND parent);

  const DocControls& Controls() const { return controls_; }
  const DocMenus& Menus() const { return menus_; }
  // Null until timer 8800 made the window (or without a transfer host).
  CTransManageUIDlg* TransferWindow() const;
  CDocAddrMgr& AddressBar() { return addressBar_; }
  IFileView* View() const { return view_.get(); }
  const std::wstring& CurrentLocation() const { return location_; }
  const std::wstring& LastFolder() const { return lastFolder_; }
  int CategoryIndex() const { return categoryIndex_; }
  int ViewStyle() const { return viewStyle_; }
  bool IsSearching() const { return searching_; }
  bool IsCategoryShown() const { return categoryShown_; }

  // A host code the module hands to the page (notification or query, with the host's
  // parameters); the page's answer.
  int OnHostCode(int code, plat::WPARAM w, plat::LPARAM l);
  // When the module stops: staged files leave the clipboard, open dialogs end.
  void ReleaseClipboard();

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnDestroy() override;
  void OnOK() override {}
  void OnCancel() override {}

 private:
  void CreateListView();
  void HideDetails();
  void InitAddressBar();
  void CreateNameTip();
  bool PassKeyToView(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);
  void HideAnimations();
  void CreateTransferWindow();
  void ShowTransferWindow();
  // The tray's pause-all or start-all entry (host codes 1153 and 1154).
  PauseAllState TransfersPauseState() const;
  void PauseOrStartAllTransfers();
  int HostCode(int code, plat::WPARAM w, plat::LPARAM l);
  void KillOnce(plat::UINT_PTR id);
  // The status timer (100) runs while the status row or the summary has transfers to follow:
  // started at creation, by the transfer window's refresh that sees transfers and by a
  // change of the network; the tick that finds none (or the network broken) stops it. A
  // start after creation tells the other pages' status lines through the host (tellPages).
  void StartStatusTimer(bool tellPages);
  bool StatusIdle() const;

  // Each answers true (with result set) when the message is its own.
  bool OnCommandMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result);
  bool OnItemMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result);
  bool OnNavigationMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result);
  bool OnEventMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result);
  // Each answers true when the timer is its own.
  bool OnNavigationTimer(plat::UINT_PTR id);
  bool OnEventTimer(plat::UINT_PTR id);

  // Tool bar, menus and view commands.
  void SetToolbarState(int state);
  void OnSkinButtonClick(plat::skin::CtrlBase* control);
  void RunClickAction(plat::skin::CtrlBase* control);
  bool RunCategoryClick(plat::skin::CtrlBase* control);
  plat::LRESULT OnMenuCommand(plat::UINT id);
  void RunMenuCommand(plat::UINT id);
  void OnViewCommand(plat::WPARAM record, plat::LPARAM second);
  // Each answers whether the details refresh follows.
  bool RunViewCommand(const ViewCommandMsg& command, plat::LPARAM second);
  bool RunOutLinkViewCommand(const ViewCommandMsg& command, plat::LPARAM second);
  bool RunViewKey(plat::LPARAM key);
  bool PasteFromView();
  void UpdateSelectionInfo();
  void ShowItemDetails(const CacheItem& item, bool outLink);
  // The item's file-type picture from the host (4979); the one shown stays when it has none.
  void ShowPreviewPicture(const CacheItem& item);
  void ShowNothingSelected(bool outLink);
  void ShowDetails(bool shown);
  void ShowContextMenu();
  void ShowOutLinkMenu();
  void ShowSortMenu();
  // Applies the item states and pops the menu up at a screen point; false when it stayed shut.
  bool PopupMenu(DocMenu which, const std::vector<std::pair<int, bool>>& items, plat::POINT at);
  void ApplySortCommand(int id);
  void ToggleViewStyle();
  void SetViewStyleButton(int style);
  void SetDataPoint(const wchar_t* id, const wchar_t* value);
  void EnableButtons(std::initializer_list<DocCtrl> buttons, bool enabled);
  void OnSelectAll();
  void AllowNewFolderButton();
  void DownloadWithoutOpen();
  void DownloadFromMenu();
  void CopySelection();
  void CutSelection();
  void PasteSelection();
  void RefreshCurrentFolder();
  void GoHomeToNormalMode();
  void OnSideBarCheck();
  void ShowAllFiles();
  void ShowOutLinks();
  void OnSearchClick();
  bool IsAllFilesShown() const { return categoryIndex_ == 0 || categoryIndex_ == -1; }
  bool IsSearchOrCategory() const { return searching_ || categoryShown_; }

  // Item operations.
  friend class DocItemsProbe;  // the tests' way to the operations
  // Host codes the module relays: 4928 (record, list), 2821 (paths), 4913 (item).
  void ShowPhotoView(plat::WPARAM record, plat::LPARAM list);
  void UploadToRoot(const std::vector<std::wstring>& paths);
  void ShowShareDialog(const CacheItem& item);
  // The cache's results; each takes the heap record the message carries.
  bool OnItemResult(plat::UINT message, plat::WPARAM code, plat::LPARAM record);
  void OnCacheMkDir(int code, const std::wstring& id);
  void OnRenameResult(int code, const CacheItem* record);
  void OnCacheDelete(int code);
  void OnMoveResult(int code, const std::vector<std::wstring>& ids);
  void OnCopyDirResult(int code, const std::vector<std::wstring>& ids);
  void SelectOnly(const std::vector<std::wstring>& ids);
  void ForgetMovedFolders(const std::vector<std::wstring>& ids);
  int Notice(const std::wstring& text);
  void EndOwnDrag();
  bool AnyBoxBlockingMenu() const;
  bool IsViewReady() const;
  CacheItem* OnlySelected() const;
  void PlayMedia(const CacheItem& item);
  void Share(bool byLink);
  void SetCancelToolbarState();
  int AskUser(const std::wstring& text, plat::UINT buttons, plat::UINT icon);
  void ShowError(int code, const std::wstring& text);
  void OpenSelected();
  void DownloadSelected(bool openAfter);
  void UploadFromPicker();
  void NewFolder();
  void StartRename();
  plat::LRESULT OnRenameFile();
  void DeleteSelected();
  void OnMoveItems(plat::WPARAM items, plat::LPARAM target);
  void OnCancelTask();
  void ShareSelected();
  void ShareSelectedByLink();

  // Navigation.
  // The page in front, then the item selected in its folder (entered when needed).
  void LocateItem(const std::wstring& itemId, const std::wstring& folderId);
  // The folder id holds the root's, or the cache's path of the folder begins at the root
  // (asked of the cache, up to its 12 s).
  bool LiesUnderRoot(const std::wstring& folderId) const;
  // Disables "SearchBtn" and empties the search box: the search flag ends, no return.
  void ClearSearchBox();
  // "SearchBtn": the box emptied as the user would, the page returns from the search.
  void OnSearchBtn();
  void PushHistory();
  void UpdateHistoryButtons();
  // A search under way whose title is not the current entry becomes an entry: pushed, or
  // put right after the current entry.
  void RecordSearch(bool insertAfter);
  void StepHistory(bool forward);
  void ShowSearchEntry(const std::wstring& entry);
  void ShowCategoryEntry(const std::wstring& entry);
  void ShowFolderEntry(const std::wstring& entry);
  void LeaveCategory();
  void EnterNewFolder(const std::wstring& id, const std::wstring& name);
  void ReturnFromSearch();
  void RunSearch();
  plat::LRESULT OnSearchDone();
  plat::LRESULT OnViewKey(plat::WPARAM key);
  void OnAddrNavigate(plat::WPARAM record);
  void OnFolderRemoved(plat::LPARAM record);
  // The cache's listing of the shown folder failed (code): said when the user asked for it
  // with 刷新; the list keeps what it showed.
  void OnListingFailed(int code);
  void OnFolderIdChanged(plat::WPARAM oldId, plat::LPARAM newId);
  void OnOutLinkDeleted(plat::WPARAM code, plat::LPARAM record);
  void ResetItemButtons();
  void CheckCategoryRadio(DocCtrl radio);
  bool IsOutLinkView() const;
  bool IsAnyMenuShowing(const std::vector<DocMenu>& menus) const;
  std::wstring SearchBoxText() const;
  void SetSearchBoxText(const std::wstring& text) const;
  void OpenFolder(const std::wstring& id, const std::wstring& name);
  void OnClicdeBackAddrBtn();
  void OnClickedForwardAddrBtn();
  void GoHome();
  plat::LRESULT OnEditChange(plat::WPARAM control, plat::LPARAM key);
  bool EnterCategory(const std::wstring& name, int index);
  void SwitchCategory(int index);
  void SetViewMode(int mode);
  void UpdateOutLinkButtons();
  void CheckShareLink();
  void CancelShareLinks();
  void CopyShareLinks();
  void OnOutLinkViewDBLButtonUp();
  void OpenSelectedLocation();
  void RemoveFromHistory(const std::vector<std::wstring>& ids);
  void CollapseHistory();

  // Events of the cache, the transfers and the host.
  // Zero hides the transfer manager window, any other value shows it in front.
  void ShowTransferWindow(int show);
  void OnNetStateChange(plat::WPARAM reply);
  void OnEnterFolder(plat::WPARAM text);
  void RefreshLater();
  void OnReturnFiles(plat::LPARAM list);
  void OnPendingOpen(plat::WPARAM record);
  void OnTransferBadge(plat::LPARAM value);
  plat::LRESULT OnWebTask(plat::WPARAM text);
  void OnDropFiles(plat::LPARAM files);
  bool AskSkipHidden();
  void ChooseDownloadFolder(std::wstring& folder, plat::HWND parent, int& ok);
  void ForwardMouseWheel(plat::WPARAM w, plat::LPARAM l);
  std::wstring GetCurrentFolderName() const;
  int TransferCount() const;
  void UpdateTransferInfo();
  void ShowTransferStatus(int count);
  void HideTransferStatus();
  void GetTransferSummary(TransferSummary& summary);
  void SendTransferSummary();

  Parts parts_;
  plat::WindowTimers ownTimers_;
  plat::IWindowTimers& timers_;
  plat::skin::IUIFormObj* form_ = nullptr;
  DocControls controls_;
  DocMenus menus_;
  CDocAddrMgr addressBar_;
  CFileNameTipDlg nameTip_;
  std::unique_ptr<IFileView> view_;
  std::unique_ptr<CViewCommand> command_;
  std::unique_ptr<CTransManageUIDlg> transfer_;
  bool statusTimerOn_ = false;

  std::wstring location_;
  std::wstring lastFolder_;
  std::wstring refreshedFolder_;  // the folder 刷新 asked to list again, until its answer
  bool searching_ = false;
  bool categoryShown_ = false;
  int categoryIndex_ = -1;
  int viewStyle_ = 3;
  bool newFolderAllowed_ = true;

  // Tool bar, menus and view commands.

  // Item operations.
  bool photoViewOpen_ = false;
  std::wstring renamingId_;

  // Navigation.
  friend class NavigationProbe;  // the navigation tests reach the entries other units call
  NavHistory history_{MY_FILE_ID};
  std::wstring searchTitle_;  // the title of the last search run
  int viewMode_ = 0;          // 0 normal, 1 share links

  // Events of the cache, the transfers and the host.
  std::vector<PendingOpen> pendingOpens_;
};
