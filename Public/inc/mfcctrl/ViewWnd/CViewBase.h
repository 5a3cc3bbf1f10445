#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mfcctrl/Controls/DUIScrollCtrl.h"
#include "mfcctrl/DragDrop/IViewDropHost.h"
#include "mfcctrl/Painter/CDrawListBase.h"
#include "mfcctrl/Painter/IPainterOwner.h"
#include "mfcctrl/Tips/CFileNameTipDlg.h"
#include "mfcctrl/View/ItemOperationRecord.h"
#include "mfcctrl/ViewWnd/LoadingPicture.h"
#include "mfcctrl/ViewWnd/TypeToFind.h"
#include "mfcctrl/ViewWnd/ViewSortState.h"
#include "plat/Clock.h"
#include "plat/msg/WindowTimers.h"
#include "plat/ui/Font.h"
#include "plat/ui/Window.h"

namespace plat::skin {
class Skin;
}  // namespace plat::skin

class CDataManager;
class CDocDragMoveDlg;
class CDrawBase;
class CInfoTip;
class CPainterTipView;
class CViewDragDrop;
class IMoveLabel;
class IViewCommand;
class ViewDropFilter;
class CImageCache;
class CRenameEdit;
class CXEdit;
class DCTipTextMetrics;
class IApplication;
class ITipTextMetrics;
struct CacheItem;

// Posted to the host window by the delayed rename (timer 600): wParam kViewRenameShared when
// the cache is not the plug-in's own (root kind other than 0), else kViewRenameOwn.
inline constexpr plat::UINT WM_VIEW_DELAYED_RENAME = 0x1420;
inline constexpr plat::WPARAM kViewRenameShared = 5039;
inline constexpr plat::WPARAM kViewRenameOwn = 5110;

// Host codes (IApplication::CustomMessage) the view uses.
inline constexpr int kHostCloseTrayMenu = 1108;       // on every left press in the view
inline constexpr int kHostThumbnailsArrived = 4931;  // before the view takes new thumbnails

// Sent to the host window when items cut in the view are pasted into one of its folders:
// wParam the address of a MoveItemList, lParam that of the target ViewFolderRecord; both
// live only during the send.
inline constexpr plat::UINT WM_VIEW_MOVE_ITEMS = 0x479;
// The painter's messages: the start of an own drag, and its follow-up notice.
inline constexpr plat::UINT WM_VIEW_DRAG_START = 0x9D1;
inline constexpr plat::UINT WM_VIEW_DRAG_NOTICE = 0x983;
// Posted to the view itself by a drop of local files: wParam a DroppedUpload the view frees.
inline constexpr plat::UINT WM_VIEW_UPLOAD_DROPPED = 0x9D3;

// What a view is made with; every null member takes the process's own.
struct ViewBaseSetup {
  plat::IWindowTimers* timers = nullptr;  // the message core's window timers
  plat::Clock* clock = nullptr;           // plat::ProcessClock()
  CImageCache* images = nullptr;          // CImageCache::GetInstance()
  std::wstring programDir;                // empty: the running program's folder
  ITipTextMetrics* renameMetrics = nullptr;  // measures the rename box's text; the view's font
  // Gets the moves of own items dropped on a folder; null: a CViewCommand to the host.
  IViewCommand* commands = nullptr;
  // The move-to label; null: the plug-in's (GetDragMoveLabel) made from labelSkin, none
  // without one.
  IMoveLabel* moveLabel = nullptr;
  // The plug-in's skin, which holds the label's form "DragMoveDUI"; it outlives the view.
  plat::skin::Skin* labelSkin = nullptr;
  std::string stagingFolder;               // empty: CStagedFiles::DefaultFolder()
  ITipTextMetrics* tipMetrics = nullptr;  // measures the information tip; its own font
};

// The child window that shows the items of one folder (or a search, or a category). A
// painter lays the items out, hit-tests and draws them; the view gives it its window's buffer,
// two drawn scroll bars, the mouse and keys in document coordinates (client point plus the
// scroll offsets) and the timers. The view draws and routes nothing to the painter while
// the view data is not ready. It claims Enter from the dialog it sits in (WM_GETDLGCODE):
// Enter opens the selected item.
//
// Make the window with CreateEx (a WS_CHILD of the host), then Init, then SetPainter. The
// host window receives the view's notifications and, re-posted unchanged, the catalogue
// cache's edit results addressed to the view (their records are the host's to free).
// GUI thread only.
class CViewBase : public plat::ui::Window, public IPainterOwner, public IListSortTarget, public IViewDropHost {
 public:
  static constexpr int kLoadingFrames = 12;
  static constexpr int kLoadingSize = 32;
  static constexpr int kWheelStep = 150;
  static constexpr int kLineStep = 150;
  static constexpr int kPageStep = 330;
  static constexpr int kViewModeFreeMouse = 4;  // mouse moves reach the painter outside too

  // Timers on the view window.
  static constexpr plat::UINT_PTR kTimerAutoScroll = 500;
  static constexpr plat::UINT_PTR kTimerDelayedRename = 600;
  static constexpr plat::UINT_PTR kTimerLoading = 700;
  static constexpr plat::UINT_PTR kTimerTypeToFind = 900;

  CViewBase();
  explicit CViewBase(const ViewBaseSetup& setup);
  ~CViewBase() override;

  // ---- virtual operations, in this order ----
  // Keeps both, loads the bars' picture, measures the client area, makes the clipboard and drag handling (the widget
  // takes drops) and the information tip. The window must exist. Derived views choose their painter afterwards.
  virtual void Init(plat::HWND host, CDataManager* data);
  // Base: remembers the selected item (RememberSelection with an empty key). A click on a
  // header of the detail list comes here.
  void SetSort(int key, int descending, int direction, int extra) override;
  virtual ViewSortState GetSort() const;
  // Transfers of the derived views; nothing in the base.
  void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) override;
  void UploadPaths(int copy, const std::wstring& folder, const std::vector<std::wstring>& paths) override;
  // Posts the upload to the view, which runs UploadPaths when the message comes.
  void UploadDropped(int copy, const std::wstring& folder, const std::vector<std::wstring>& paths) override;
  // The painter's cursor; false without a painter or when it sets none.
  virtual bool UpdateCursor();

  // The painter in use (owned by the derived view; may be null). Call Reattach after.
  void SetPainter(CDrawBase* painter) { painter_ = painter; }
  CDrawBase* GetPainter() const { return painter_; }
  CDataManager* GetData() const { return data_; }
  // Another view data from now on (a view over two caches); call Reattach after.
  void SetData(CDataManager* data) { data_ = data; }
  plat::HWND GetHost() const { return host_; }
  // The host application for its codes (kHost*); null sends nothing.
  void SetApplication(IApplication* app) { app_ = app; }
  void SetViewMode(int mode) { viewMode_ = mode; }
  void SetTypeToFind(int enabled) { typeToFindEnabled_ = enabled; }
  void SetSearchMode(int on) { searchMode_ = on; }
  void SetCategoryMode(int on) { categoryMode_ = on; }
  int GetSearchMode() const { return searchMode_; }
  int GetCategoryMode() const { return categoryMode_; }
  void SetColors(plat::ui::COLORREF background, plat::ui::COLORREF text);
  // The catalogue cache's kind (0 own files, 1 received shares, 2 sent shares, 3
  // subscriptions); 0 without a cache.
  int RootKind() override;
  // The folder the view's pictures come from: the setup's, else the running program's.
  const std::wstring& ProgramFolder() const { return programDir_; }
  // The label that follows a drag over the view; null without one (from Init on).
  IMoveLabel* MoveLabel() const { return moveLabel_; }

  // ---- loading ----
  // Clears the painter's selection, marks the data not ready, empties the image cache and
  // starts the loading picture (shown from the third tick of 100 ms).
  void StartLoading();
  // The data arrived: the loading picture stops.
  void EndLoading();
  int IsLoading() const { return loading_; }
  int GetLoadingStage() const { return loadingStage_; }
  int GetFrameIndex() const { return frameIndex_; }

  // ---- selection ----
  // The selected items in index order; nothing while the data is not ready.
  void GetSelectedItems(std::vector<CacheItem*>& items);
  void CollectSelectedRecords(std::vector<ItemOperationRecord>& records);
  // A key becomes the remembered one; an empty key remembers the only selected item, or
  // else clears the selection and forgets.
  void RememberSelection(const std::wstring& key);
  // Selects the item and scrolls it into view; false when the painter does not find it.
  bool SelectAndReveal(const std::wstring& key);
  void ForgetSelection() { rememberedKey_.clear(); }
  // Selects the remembered item once the data is ready, then forgets it.
  bool RestoreSelection();
  const std::wstring& GetRememberedKey() const { return rememberedKey_; }

  // ---- layout ----
  // The painter's Layout gives the content size; the bars follow. Nothing without a
  // painter or when it fails.
  void Relayout(bool reset);
  // The same with the painter's Attach, so it takes the list's new item count first.
  bool Reattach(bool reset);
  // Stores the content size, measures the client and lays the bars out; reset puts
  // both offsets at 0, otherwise they are kept within the new ranges.
  void SetContentSize(bool reset, int width, int height);

  // ---- rename ----
  // Init makes the rename box when rename is enabled by then.
  void SetRenameEnabled(int on) { renameEnabled_ = on; }
  // The host's name tip (it outlives the view); null shows none.
  void SetNameTip(CFileNameTipDlg* tip) { nameTip_ = tip; }
  void SetHideTipOnEnd(int on) { hideTipOnEnd_ = on; }
  // Opens the box over the item's name with the name preselected (a file's without its
  // extension); the painter leaves that name out meanwhile. False without a box or when
  // the painter does not know the item.
  bool BeginRename(const CacheItem& item);
  // Ends a rename without a commit.
  void CancelRename();
  bool IsRenaming() const;
  // The name of the last commit; the host reads it on WM_RENAME_COMMITTED. A name that may
  // not be sent is never committed: it stays the item's old name.
  const std::wstring& GetCommittedName() const { return committedName_; }
  CXEdit* GetRenameBox() const;

  // ---- clipboard, drag and drop (made by Init) ----
  // Copy (1) or cut (0) of the selection: 0 when it went on the clipboard, -1 otherwise.
  int DoCopyOrCut(int copy);
  void DoPaste();
  void DoPasteOut(const std::wstring& target);
  // Watches the user's folders for pasted staged files; false when the watch cannot start.
  bool RegShell();
  void CleanStagedFiles();
  // The shown folder's display name, which the move-to label shows.
  void SetCurrentFolderName(const std::wstring& name) { folderName_ = name; }
  CViewDragDrop* GetDragDrop() const { return dragDrop_.get(); }
  CInfoTip* GetInfoTip() const { return infoTip_.get(); }

  // ---- IViewDropHost ----
  bool IsShareLinkView() override;
  bool IsDataReady() override;
  // False in search and category mode, over share links, at the root of received shares
  // and in the sent shares and subscriptions.
  bool CanDropHere() override;
  std::vector<ViewSelectedItem> Selection() override;
  bool IsRootFolder() override;
  ViewFolderRecord CurrentFolder() override;
  void SetCutMarks(const std::vector<std::wstring>& ids) override;
  void CopyInCloud(const std::wstring& targetId, const std::vector<std::wstring>& fileIds,
                   const std::vector<std::wstring>& folderIds) override;
  void MoveInCloud(const MoveItemList& items, const ViewFolderRecord& target) override;
  bool ItemAt(int x, int y, ViewSelectedItem& item) override;
  bool TrackDropTarget(int x, int y) override;
  void ClearDropTarget() override;
  void ExecDrag(QMimeData* data) override;
  // A drag entered the view: the plug-in's label measures from this view from now on.
  void OnDragEnter();

  // ---- edits ----
  // Asks the view data to create the folder newName under parentId at path. -1 when an id
  // or name is missing or there is no data.
  int NewFolder(const std::wstring& parentId, const std::wstring& newName, const std::wstring& path);

  // ---- state for the derived views and tests ----
  int GetScrollX() const override { return horizontalOffset_; }
  int GetScrollY() const override { return verticalOffset_; }
  void Repaint() override;
  // The cache changed the shown items in place (transfer states and progress): the view data
  // learns it, so that the painter looks at the items again at its next paint, and the view
  // repaints.
  void ItemStatesChanged();
  int GetContentWidth() const { return contentWidth_; }
  int GetContentHeight() const { return contentHeight_; }
  int GetClientWidth() const { return clientWidth_; }
  int GetClientHeight() const { return clientHeight_; }
  const CDUIScrollCtrl& VerticalBar() const { return verticalBar_; }
  const CDUIScrollCtrl& HorizontalBar() const { return horizontalBar_; }
  const std::wstring& GetTypedPrefix() const { return typeToFind_.Prefix(); }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT point) override;
  void OnRButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnRButtonUp(plat::UINT flags, plat::POINT point) override;
  void OnMouseLeave() override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;
  void OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;
  void OnSysKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;
  void OnChar(plat::UINT ch, plat::UINT repeat, plat::UINT flags) override;
  void OnTimer(plat::UINT_PTR id) override;
  void OnKillFocus(plat::HWND newFocus) override;
  plat::BOOL OnCommand(plat::WPARAM wParam, plat::LPARAM lParam) override;

  // Whether the painter may be told anything: a painter, data, and the data ready.
  bool Routable() const;

 private:
  using Handler = plat::LRESULT (CViewBase::*)(plat::WPARAM, plat::LPARAM);
  struct Route {
    plat::UINT message;
    Handler handler;
  };
  static const Route kRoutes[];

  // Paint: the loading picture, or the painter and the bars.
  void PaintContent(plat::ui::DC& dc);
  void MeasureClient();
  // Scrolling.
  void ApplyBarLayout(bool reset);
  plat::LRESULT OnVerticalBar(plat::WPARAM code, plat::LPARAM position);
  plat::LRESULT OnHorizontalBar(plat::WPARAM code, plat::LPARAM position);
  int ScrollBar(CDUIScrollCtrl& bar, int code, int position, int offset);
  void ScrollVerticalTo(int offset);
  bool StepAutoScroll();
  void StopAutoScroll();
  // Mouse.
  void ArmMouseLeave();
  bool PressOnBar(plat::POINT point);
  void TakeFocus();
  // Rename.
  void CreateRenameBox();
  void PlaceRenameBox(plat::ui::RECT rect, const std::wstring& text);
  int RenameTextWidth(const std::wstring& text);
  void FitRenameBox();
  void CommitRename();
  void HideNameTip();
  bool FocusTakenByNameTip() const;
  void EscapeRename();
  bool RenameBoxVisible() const;
  plat::LRESULT OnForbiddenChar(plat::WPARAM, plat::LPARAM);
  // The tip for the reason under the box, and the rename again from the first selected
  // item's name; false (nothing done) without a selection or a visible box.
  bool RestartRename(CFileNameTipDlg::Reason reason);
  // Timers and notifications.
  void AnimateLoading();
  void FindTyped();
  void PostDelayedRename();
  plat::LRESULT OnRelayout(plat::WPARAM, plat::LPARAM);
  plat::LRESULT OnDelayedRenameRequest(plat::WPARAM, plat::LPARAM);
  plat::LRESULT OnStopFileDrop(plat::WPARAM, plat::LPARAM);
  plat::LRESULT OnThumbnailsArrived(plat::WPARAM, plat::LPARAM list);
  plat::LRESULT OnThumbnailsOutdated(plat::WPARAM, plat::LPARAM ids);
  plat::LRESULT OnNcLButtonDown(plat::WPARAM hitTest, plat::LPARAM screenPoint);
  plat::LRESULT OnEraseBackground(plat::WPARAM, plat::LPARAM) { return 1; }
  plat::LRESULT OnGetDlgCode(plat::WPARAM key, plat::LPARAM);
  // Clipboard, drag and drop, and the information tip.
  void CreateDragDrop();
  void CreateInfoTip();
  void RelayToTip(plat::UINT message, plat::LPARAM lParam);
  ViewSelectedItem SelectedItem(const CacheItem& item) const;
  plat::LRESULT OnDragStart(plat::WPARAM, plat::LPARAM);
  plat::LRESULT OnDragNotice(plat::WPARAM, plat::LPARAM) { return 1; }
  plat::LRESULT OnStagedFileNotice(plat::WPARAM wParam, plat::LPARAM);
  plat::LRESULT OnUploadDropped(plat::WPARAM wParam, plat::LPARAM);
  void RepostEditResult(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) const;
  int TellApplication(int code) const;
  std::set<int> PainterSelection();

  plat::IWindowTimers& timers_;
  plat::Clock& clock_;
  CImageCache& images_;
  IApplication* app_ = nullptr;

  int viewMode_ = 3;
  CDrawBase* painter_ = nullptr;
  CDataManager* data_ = nullptr;
  plat::HWND host_ = nullptr;
  int barPressed_ = 0;
  CDUIScrollCtrl verticalBar_;
  CDUIScrollCtrl horizontalBar_;
  int verticalOffset_ = 0;
  int horizontalOffset_ = 0;
  ViewSortState sort_;
  int mouseLeaveArmed_ = 1;
  plat::POINT pendingPoint_{0, 0};
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  plat::ui::COLORREF background_;
  plat::ui::COLORREF textColor_ = 0;
  plat::ui::Font font_;
  std::wstring programDir_;
  CLoadingPicture loadingPicture_;
  int frameIndex_ = 0;
  int loadingStage_ = 0;
  int loading_ = 0;
  int searchMode_ = 0;
  int categoryMode_ = 0;
  std::wstring rememberedKey_;
  int typeToFindEnabled_ = 1;
  CTypeToFind typeToFind_;
  int renameEnabled_ = 0;
  std::unique_ptr<CRenameEdit> renameBox_;
  CFileNameTipDlg* nameTip_ = nullptr;
  int nameChanged_ = 0;
  int commitOnFocusLoss_ = 1;
  int hideTipOnEnd_ = 0;
  std::wstring committedName_;
  std::wstring renamedName_;  // the item's name when the rename began
  std::unique_ptr<DCTipTextMetrics> ownMetrics_;
  ITipTextMetrics* renameMetrics_;
  std::string stagingFolder_;
  std::wstring folderName_;
  IViewCommand* commands_;
  std::unique_ptr<IViewCommand> ownCommands_;
  IMoveLabel* moveLabel_;
  plat::skin::Skin* labelSkin_;
  CDocDragMoveDlg* pluginLabel_ = nullptr;
  std::unique_ptr<CViewDragDrop> dragDrop_;
  std::unique_ptr<ViewDropFilter> dropFilter_;
  ITipTextMetrics* tipMetrics_;
  std::unique_ptr<CPainterTipView> tipView_;
  std::unique_ptr<CInfoTip> infoTip_;
};
