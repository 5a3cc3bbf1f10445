// The share page's commands: clicks, menus, view events and what they ask of the caches,
// the view and the host.
#include <set>
#include <utility>

#include "Cache/CacheItem.h"
#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/FolderPickRecords.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "QuorelSdk/SdkSafeBox.h"
#include "ShareCache/CShareCacheManager.h"
#include "SharePage/CShareDlg.h"
#include "SharePage/ShareItemRequests.h"
#include "mfcctrl/View/MediaRequests.h"
#include "mfcctrl/View/PageTexts.h"
#include "Untils/Clipboard.h"
#include "server/src/disk/CatalogMoveRecords.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/ui/WindowApi.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kAppTitle[] = L"Tessaly管家";
// The largest selection DeleteItems accepts: 200 items pass, 201 are refused with a message.
constexpr int kMaxDelete = 200;
// How far ShowSortMenu moves the menu left of the sort button's left edge.
constexpr int kSortMenuShift = 117;
constexpr plat::UINT kVkReturn = 0x0D;
constexpr plat::UINT kVkF2 = 0x71;
constexpr plat::UINT kVkA = 0x41;

// Command ids of the two context menus, which come back through OnMenuCommand. ShowContextMenu
// hides a whole run with a loop from kCut to kPaste, so the values between them must stay
// contiguous.
enum MenuId : int {
  kOpen = 5030, kSave = 5031, kDownload = 5032, kLeave = 5033, kMembers = 5034, kCancel = 5035, kCut = 5036,
  kCopy = 5037, kDelete = 5038, kRename = 5039, kImport = 5040, kUpload = 5041, kRefresh = 5042, kNewFolder = 5043,
  kPaste = 5044,
};

// Decides whether one selected item can be the target of a paste in the context menu; links of the
// "other" kind count as folders here, though Open does not enter them.
bool IsFolderKind(const CacheItem& item) { return item.IsFile == kCacheItemFolder || item.IsFile == kCacheItemLinkOther; }

}  // namespace

// Shows a message box over the page and returns its answer, or -1 without showing anything when a
// box is already open or the page's window is disabled. Callers go on only when the answer is 1,
// so -1 counts as a refusal. A rename in progress is cancelled first, and the focus goes to the
// view afterwards.
int CShareDlg::Ask(const wchar_t* caption, const wchar_t* text, bool question) {
  if (boxOpen_ || plat::ui::IsWindowEnabled(GetSafeHwnd()) == 0) return -1;
  if (view_ != nullptr && view_->IsRenaming()) view_->CancelRename();
  // Held for as long as the box is up, so a command arriving meanwhile cannot open a second one.
  boxOpen_ = true;
  const int answer = UMessageBox(GetSafeHwnd(), text, caption, question ? 2 : 1, question ? 0x10 : 0x20, 0, 0,
                                 L"下次不再提示", nullptr);
  boxOpen_ = false;
  if (view_ != nullptr) plat::ui::SetFocus(view_->GetSafeHwnd());
  return answer;
}

// Writes one usage entry for the signed-in account. A nonzero code is only logged, so the click
// that caused the record goes on as usual.
void CShareDlg::UsageRecord(const wchar_t* key) {
  tagUserBehaviorLog record;
  record.key = key;
  record.owner = session_.account;
  record.reqChunnel = L"10000032";
  record.result = L"0";
  record.devType = L"PC";
  record.xSource = L"OrvaneMgr";
  if (const int code = RecordOprLogExAndXML(record, true); code != 0) {
    MGR_LOG(CLog::kInfo, L"CShareDlg::OnLButtonUp", L"RecordOprLogExAndXML code[%d]", code);
  }
}

void CShareDlg::OnClick(CtrlBase* control) {
  if (view_ == nullptr) return;
  plat::ui::SetFocus(GetSafeHwnd());
  // The address bar of the current tab gets the click first. The switch below runs whatever the
  // bar answers; a click the bar did not take only resets its arrows.
  if (!Bar(tab_).OnClick(control)) Bar(tab_).ResetArrows();
  switch (controls_.Find(control)) {
    case ShareCtrl::ReceiveRadio:
      UsageRecord(L"Term.Mgr.ReceiveShare");
      SwitchTab(0);
      break;
    case ShareCtrl::SentRadio:
      UsageRecord(L"Term.Mgr.SendShare");
      SwitchTab(1);
      break;
    case ShareCtrl::ViewChange: SwitchViewMode(); break;
    case ShareCtrl::BackAddr: GoBack(); break;
    case ShareCtrl::ForwardAddr: GoForward(); break;
    case ShareCtrl::HomePage: GoHome(); break;
    case ShareCtrl::Update:
      view_->Relayout(false);
      RefreshShown();
      break;
    case ShareCtrl::ExitShare: LeaveShare(); break;
    case ShareCtrl::CancelShare: CancelShare(); break;
    case ShareCtrl::DownLoad: Download(false); break;
    case ShareCtrl::ChangeToSave: SaveToCloud(); break;
    case ShareCtrl::ManageMember: ManageMembers(); break;
    case ShareCtrl::Trans: {
      // The host gets the address of a local, which is valid only until HostCode returns.
      int one = 1;
      HostCode(4909, reinterpret_cast<plat::WPARAM>(&one), 0);
      break;
    }
    case ShareCtrl::SortChange: ShowSortMenu(); break;
    case ShareCtrl::FromCloud: ImportFromCloud(); break;
    case ShareCtrl::NewFolder: NewFolder(); break;
    case ShareCtrl::UpLoad: Upload(); break;
    default: break;
  }
}

// Runs the choice from a context menu or the sort menu. Cut and paste are guarded here because
// they go straight to the view; the other editing commands check the folder themselves. Ids 101 to
// 114 belong to the sort menu.
void CShareDlg::OnMenuCommand(int id) {
  switch (id) {
    case kOpen:
      Open();
      UpdateToolbar();
      break;
    case kSave: SaveToCloud(); break;
    case kDownload: Download(false); break;
    case kLeave: LeaveShare(); break;
    case kMembers: ManageMembers(); break;
    case kCancel: CancelShare(); break;
    case kCut: if (BelowReceivedRoot()) view_->DoCopyOrCut(0); break;
    case kCopy: view_->DoCopyOrCut(1); break;
    case kDelete: DeleteItems(); break;
    case kRename: RenameItem(); break;
    case kImport: ImportFromCloud(); break;
    case kUpload: Upload(); break;
    case kRefresh: RefreshShown(); break;
    case kNewFolder: NewFolder(); break;
    case kPaste: if (BelowReceivedRoot()) view_->DoPaste(); break;
    default:
      if (id >= 101 && id <= 114) ApplySortChoice(id);
      break;
  }
}

// Carries out what the view reports. The meaning of extra depends on the code: the key for
// VCC_KEY, the target folder record for VCC_MOVE_ITEMS. Unless the event is a rename or a key, the
// detail pane is refreshed at the end, even for codes the switch does not handle.
void CShareDlg::OnViewCommand(const ViewCommandMsg& event, plat::LPARAM extra) {
  bool details = true;
  switch (event.code) {
    case VCC_CLICK:
    case VCC_SELECT_ALL: UpdateToolbar(); break;
    case VCC_CONTEXT_MENU: ShowContextMenu(); break;
    case VCC_OPEN:
      Open();
      UpdateToolbar();
      break;
    case VCC_DELETE: DeleteItems(); break;
    case VCC_CANCEL_UPLOAD:
    case VCC_CANCEL_DOWNLOAD: CancelTransfer(); break;
    case VCC_RENAME:
      RenameItem();
      // No refresh of the details follows, since the name is now being edited in the view.
      details = false;
      break;
    case VCC_KEY:
      details = false;
      if (extra == kVkReturn) Open();
      if (extra == kVkA) UpdateToolbar();
      if (extra == kVkF2) RenameItem();
      break;
    case VCC_UPLOAD: Upload(); break;
    // Copy works anywhere in the received tab, its root included, while cut and paste below need a
    // folder under that root.
    case VCC_COPY: if (tab_ == 0) view_->DoCopyOrCut(1); break;
    case VCC_PASTE: if (BelowReceivedRoot()) view_->DoPaste(); break;
    case VCC_CUT: if (BelowReceivedRoot()) view_->DoCopyOrCut(0); break;
    case VCC_MOVE_ITEMS:
      MoveItems(reinterpret_cast<const MoveItemList*>(event.extra), reinterpret_cast<const ViewFolderRecord*>(extra));
      break;
    default: break;
  }
  // Posted rather than called, so ShowDetails runs from the message loop after this event has been
  // handled.
  if (details) plat::PostMessage(GetSafeHwnd(), WM_SHARE_VIEW_RELOADED, 0, 0);
}

void CShareDlg::Refresh() { RefreshShown(); }

// Opens the single selected item. In the sent tab that means its member list. In the received tab
// a folder is entered and a file is opened unless it is busy; several selected items, or an id
// beginning with "VID_", are left alone.
void CShareDlg::Open() {
  if (tab_ == 1) {
    ManageMembers();
    return;
  }
  std::vector<CacheItem*> items = Selected();
  if (items.size() != 1 || items.front()->Id.starts_with(L"VID_")) return;
  CacheItem& item = *items.front();
  if (item.IsFile == kCacheItemFolder) {
    EnterFolder(item);
  } else if (item.IsFile == kCacheItemFile && !AnyBusy(items)) {
    OpenFile(item);
  }
  plat::PostMessage(GetSafeHwnd(), WM_SHARE_VIEW_RELOADED, 0, 0);
}

// Moves the received tab into a folder. Three places hold the current folder and must change
// together: the crumbs, receivedFolder_ and the view's tab 0. The crumbs get id and name before
// Navigate, and the bar is redrawn only after that.
void CShareDlg::EnterFolder(const CacheItem& item) {
  ShareCrumbs& crumbs = receivedBar_.Crumbs();
  crumbs.SetCurrentFolder(item.Id);
  crumbs.SetCurrentName(item.Name);
  crumbs.Navigate();
  receivedFolder_ = item.Id;
  view_->StartLoading();
  view_->OpenTabFolder(0, item.Id);
  view_->ApplyTabSort(true);
  view_->SetCurrentFolderName(item.Name);
  receivedBar_.Refresh();
  UpdateBackForward();
}

// Pictures open in the photo preview and audio and video in the players of the file-manager
// module, which the host relays the codes to; other files are downloaded and opened.
void CShareDlg::OpenFile(CacheItem& item) {
  // Zero means that no viewer takes this file, so it goes through Download with the open flag set.
  const int code = MediaOpenCode(item);
  if (code == 0) {
    Download(true);
    return;
  }
  CDataManager& data = view_->CurrentData();
  if (code == modcode::kPhotoView) {
    PhotoViewRequest request{SelectionKey(), data.GetThumbnailDir(), data.GetCurrentId(), data.GetCurrentPath(),
                             tab_ == 0 ? 1 : 2, tab_ == 0 ? parts_.received : parts_.sent};
    // The viewer gets every item of the current listing, not just the chosen one; the key in the
    // request tells which is selected.
    std::vector<CacheItem*> items;
    for (std::size_t i = 0; i < data.GetCount(); ++i) {
      if (CacheItem* shown = data.GetItem(i)) items.push_back(shown);
    }
    // The request and the list are locals passed by address, so they last only for the duration of
    // this call.
    HostCode(code, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&items));
  } else if (code == modcode::kPlayVideo) {
    VideoPlayRequest request = MakeVideoPlayRequest(item, data.GetCurrentPath(), 1);
    HostCode(code, reinterpret_cast<plat::WPARAM>(&request), 0);
  } else {
    plat::ui::RECT rect{};
    plat::ui::GetWindowRect(view_->GetSafeHwnd(), &rect);
    AudioPlayRequest request = MakeAudioPlayRequest(item, data.GetCurrentPath(), rect);
    HostCode(code, reinterpret_cast<plat::WPARAM>(&request), 0);
  }
  // Only files lying directly in the received root are marked, and only when BeRead is 1. The
  // download path has returned earlier and does not get here.
  if (receivedFolder_ == CDataManager::kRootId && item.BeRead == 1) parts_.received->MarkFilesRead({item.Id});
}

// The lowest selected key, since a std::set is ordered: a selection of 7 and 3 gives 3. It is -1
// when there is no painter or nothing is selected.
int CShareDlg::SelectionKey() const {
  CDrawBase* painter = view_->GetPainter();
  std::set<int> selection;
  if (painter == nullptr || painter->GetSelection(selection) == 0 || selection.empty()) return -1;
  return *selection.begin();
}

// Queues the selection for download; open asks for the file to be opened afterwards. One busy item
// stops the whole batch, with a message, rather than being left out of it.
void CShareDlg::Download(bool open) {
  std::vector<CacheItem*> items = Selected();
  if (items.empty()) return;
  if (AnyBusy(items)) {
    Ask(kAppTitle, L"该文件已经加入上传下载列表", false);
    return;
  }
  std::vector<ItemOperationRecord> records;
  for (const CacheItem* item : items) records.push_back(view_->CurrentData().MakeOperationRecord(*item));
  // The page's download mode is switched on just around DownloadItems and cleared after it, so
  // later downloads through the view do not inherit the open flag.
  view_->SetPageDownload(true, open);
  view_->DownloadItems(1, std::wstring(), records);
  view_->SetPageDownload(false, false);
}

// Leaving applies to whole shares, so it works only at the root of the received tab. The ids are
// split into two lists for the cache; whatever is not a folder goes with the files.
void CShareDlg::LeaveShare() {
  if (tab_ != 0 || receivedFolder_ != CDataManager::kRootId) return;
  const std::vector<CacheItem*> items = Selected();
  if (items.empty()) return;
  if (Ask(L"退出共享", L"你将无法再次访问该内容，确定要退出共享吗？", true) != 1) return;
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  for (const CacheItem* item : items) (item->IsFile == kCacheItemFolder ? folders : files).push_back(item->Id);
  if (!files.empty() || !folders.empty()) parts_.received->QueueLeaveShare(files, folders);
}

// Withdraws the user's own shares, so only in the sent tab. The type text is "2" for a folder and
// "1" for anything else. A failure comes back later as a cache error event, which OnCacheError
// shows.
void CShareDlg::CancelShare() {
  if (tab_ != 1) return;
  const std::vector<CacheItem*> items = Selected();
  if (items.empty()) return;
  if (Ask(L"取消共享", L"所有共享成员将无法访问该内容，确定要取消共享吗？", true) != 1) return;
  std::vector<CancelShareItem> cancels;
  for (const CacheItem* item : items) {
    cancels.push_back({item->Id, item->IsFile == kCacheItemFolder ? L"2" : L"1", item->Name});
  }
  parts_.sent->QueueCancelShare(cancels, 0);
}

// Needs exactly one selected item and does nothing otherwise. It also serves as the open action of
// the sent tab.
void CShareDlg::ManageMembers() {
  std::vector<CacheItem*> items = Selected();
  if (items.size() == 1) HostCode(4913, reinterpret_cast<plat::WPARAM>(items.front()), 0);
}

void CShareDlg::CancelTransfer() {
  std::vector<CacheItem*> items = Selected();
  if (Ask(kAppTitle, L"您确定要取消选择的任务吗？", true) != 1 || items.size() != 1) return;
  // The first field is 1 for a folder and 0 for anything else. The host receives this record
  // together with the address of the received tab's current folder.
  tagShareDelItem record{items.front()->IsFile == kCacheItemFolder ? 1 : 0, items.front()->Id, items.front()->Name};
  HostCode(4911, reinterpret_cast<plat::WPARAM>(&record), reinterpret_cast<plat::LPARAM>(&receivedFolder_));
}

// Lets the user pick a target folder for the selected received items. Files and folders travel in
// separate id lists, and items of any other kind are put in neither.
void CShareDlg::SaveToCloud() {
  std::vector<CacheItem*> items = Selected();
  if (tab_ != 0 || items.empty()) return;
  FolderPickRequest request;
  request.taskOwner = parts_.received;
  request.targetId = receivedFolder_;
  request.title = L"转存";
  for (const CacheItem* item : items) {
    if (item->IsFile == kCacheItemFile) request.contentIds.push_back(item->Id);
    if (item->IsFile == kCacheItemFolder) request.catalogIds.push_back(item->Id);
  }
  FolderPickResult result;
  HostCode(2833, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&result));
  // The host fills in the result during the call above. The items are marked as read only when the
  // picker ended with 1.
  if (result.dialogResult == 1) view_->MarkItemsRead(items);
}

// Asks the host to show its picker for content to bring into the current shared folder. It needs a
// folder below the received root whose data is ready.
void CShareDlg::ImportFromCloud() {
  if (!BelowReceivedRoot() || view_->CurrentData().IsReady() == 0) return;
  FolderPickRequest request;
  request.taskOwner = parts_.received;
  request.parent = GetSafeHwnd();
  request.title = L"从云端导入";
  FolderPickResult result;
  HostCode(2834, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&result));
}

// The file picker lives in the file-manager module; local files reach a shared folder by
// drag and drop or paste.
void CShareDlg::Upload() {}

// Starts the creation of a folder under a generated name. The button and newFolderAllowed_ stay
// off until WM_MKDIR reports the outcome, so one creation runs at a time; a nonzero return from
// the view gives them back at once.
void CShareDlg::NewFolder() {
  CDataManager& data = view_->CurrentData();
  if (!BelowReceivedRoot() || !newFolderAllowed_ || data.IsReady() == 0) return;
  controls_.Enable(ShareCtrl::NewFolder, false);
  newFolderAllowed_ = false;
  if (view_->NewFolder(data.GetCurrentId(), data.MakeNewFolderName(), data.GetCurrentPath()) != 0) {
    newFolderAllowed_ = true;
    controls_.Enable(ShareCtrl::NewFolder, true);
  }
}

// Deletes the selection from a folder below the received root, after a question. With nothing
// selected it only writes the item count into the status line. Busy items stop the whole deletion
// without a message.
void CShareDlg::DeleteItems() {
  if (!BelowReceivedRoot()) return;
  std::vector<CacheItem*> items = Selected();
  if (items.empty()) {
    controls_.SetText(ShareCtrl::ChooseCount, ItemCountText(static_cast<int>(view_->CurrentData().GetCount())));
    return;
  }
  if (static_cast<int>(items.size()) > kMaxDelete) {
    Ask(kAppTitle, L"最多只能选取200个哦，减一点再试一试吧", false);
    return;
  }
  if (AnyBusy(items)) return;
  // Built before the question, so what follows the answer works from this request and no longer
  // from the item pointers.
  const ShareDeleteRequest request = MakeDeleteRequest(items);
  if (Ask(L"删除", L" 确定要删除选择的内容吗？", true) != 1) return;
  // One call takes both groups when there are list items; otherwise deleteFile gets the ordinary
  // ones alone.
  if (!request.listItems.empty()) {
    parts_.received->DeleteList(request.ordinary, request.listItems);
  } else if (!request.Empty()) {
    parts_.received->deleteFile(request.ordinary, nullptr);
  }
}

// Starts editing the name of one idle item in the view. Only its id is kept, and OnRenamed looks
// the item up again when the edit is finished. WM_MKDIR also comes here, to let the user name a
// new folder.
void CShareDlg::RenameItem() {
  if (!BelowReceivedRoot()) return;
  std::vector<CacheItem*> items = Selected();
  if (items.size() != 1 || AnyBusy(items)) return;
  renamingId_ = items.front()->Id;
  view_->BeginRename(*items.front());
}

// Takes over the name typed in the view. An empty or unchanged name ends quietly, and one already
// present in the folder is refused with a message. The item is found by the id RenameItem stored,
// because the listing may have changed during the edit.
void CShareDlg::OnRenamed() {
  controls_.Enable(ShareCtrl::NewFolder, true);
  CDataManager& data = view_->CurrentData();
  if (renamingId_.starts_with(L"VID_") || data.IsReady() == 0) return;
  const std::wstring name = view_->GetCommittedName();
  CacheItem* item = data.FindItem(renamingId_);
  if (item == nullptr) {
    MGR_LOG(CLog::kWarn, L"CShareDlg::OnRenameFile", L"[ShareDlg] OnRenameFile Fail, Name[%s], Id[%s]", name.c_str(),
            renamingId_.c_str());
    return;
  }
  if (name.empty() || name == item->Name) return;
  if (data.Contains(name)) {
    Ask(kAppTitle, L"已存在相同名称，请重命名！", false);
    return;
  }
  // The path is built from the id, not the name: a current path of "a/b" and the id "c" give
  // "a/b/c".
  data.Rename(*item, name, data.GetCurrentPath() + L"/" + item->Id);
}

// Shows a skin menu at a screen position, after setting the visibility of the listed ids; false
// when the skin has no such menu. Ids missing from items are not touched, so callers also list the
// ones to hide.
bool CShareDlg::PopupMenu(const wchar_t* name, const std::vector<std::pair<int, bool>>& items, plat::POINT at) {
  ISkinObjResBase* resource = CallDuiCtrlByName(DUI_RES_CONTROL, name, session_.skin);
  IDUIMenu* menu = resource != nullptr ? resource->AsMenu() : nullptr;
  if (menu == nullptr) return false;
  for (const auto& [id, shown] : items) menu->ShowItem(id, ToDuiBool(shown));
  return menu->Popup(GetSafeHwnd(), at.x, at.y) != DUI_FALSE;
}

// Builds the context menu for the current place and selection. The sent tab has its own menu,
// shown only over a selection. In the received tab the root offers whole-share commands, and a
// folder below it offers editing commands or, with nothing selected, commands for the folder
// itself. A busy item in the selection means no menu.
void CShareDlg::ShowContextMenu() {
  const std::vector<CacheItem*> items = Selected();
  if (AnyBusy(items)) return;
  const int count = static_cast<int>(items.size());
  plat::POINT cursor{};
  plat::ui::GetCursorPos(&cursor);
  if (tab_ == 1) {
    if (count > 0) PopupMenu(L"ShareSentMenu", {{kMembers, count == 1}, {kCancel, true}}, cursor);
    return;
  }
  std::vector<std::pair<int, bool>> shown;
  if (receivedFolder_ == CDataManager::kRootId) {
    if (count == 0) {
      UpdateToolbar();
      return;
    }
    shown = {{kOpen, count == 1}, {kSave, true}, {kDownload, true}, {kLeave, true}};
    // Hides all the ids from 5036 to 5044, as nothing can be edited at the root.
    for (int id = kCut; id <= kPaste; ++id) shown.emplace_back(id, false);
  } else {
    const bool canPaste = Untils::CheckClipboard(GetSafeHwnd()) != 0;
    if (count > 0) {
      shown = {{kOpen, count == 1}, {kRename, count == 1}, {kDownload, true}, {kCut, true}, {kCopy, true}, {kDelete, true},
               {kSave, false}, {kLeave, false}, {kImport, false}, {kUpload, false}, {kRefresh, false}, {kNewFolder, false},
               {kPaste, count == 1 && IsFolderKind(*items.front()) && canPaste}};
    } else {
      shown = {{kImport, true}, {kUpload, true}, {kRefresh, true}, {kNewFolder, true}, {kPaste, canPaste}};
      for (int id : {kOpen, kSave, kDownload, kLeave, kCut, kCopy, kDelete, kRename}) shown.emplace_back(id, false);
    }
  }
  PopupMenu(L"ShareRecMenu", shown, cursor);
}

// Shows the sort menu under its button. Each choice has two ids, a ticked one and the next for
// unticked, and one of them is shown. Below the root with key 2, for example, 103 is shown and 104
// hidden, while 102 is shown and 101 hidden.
void CShareDlg::ShowSortMenu() {
  const ViewSortState sort = view_->GetSort();
  const bool receivedRoot = tab_ == 0 && receivedFolder_ == CDataManager::kRootId;
  // The time entry stands for key 9 at the received root and for key 2 elsewhere; ApplySortChoice
  // must use the same rule.
  const int timeField = receivedRoot ? 9 : 2;
  const int field = sort.key == 8 ? 2 : sort.key;
  std::vector<std::pair<int, bool>> items = {{105, false}, {106, false}};
  const std::pair<int, int> fields[] = {{101, 0}, {103, timeField}, {107, 1}, {113, 4}};
  for (const auto& [ticked, value] : fields) {
    // The 113 and 114 pair is offered only at the received root; elsewhere both are hidden.
    const bool offered = ticked != 113 || receivedRoot;
    items.emplace_back(ticked, offered && field == value);
    items.emplace_back(ticked + 1, offered && field != value);
  }
  items.emplace_back(109, sort.direction == 1);
  items.emplace_back(110, sort.direction != 1);
  items.emplace_back(111, sort.direction == 2);
  items.emplace_back(112, sort.direction != 2);
  const DuiRect button = GetDuiCtrlObject(controls_[ShareCtrl::SortChange]);
  plat::POINT corner{button.left, button.bottom};
  // The button's corner is in client coordinates, and the menu needs screen ones. With the client
  // area starting at x 100, a left edge of 900 becomes 1000, and the shift makes it 883.
  plat::ui::ClientToScreen(GetSafeHwnd(), &corner);
  corner.x -= kSortMenuShift;
  PopupMenu(L"sortMenu", items, corner);
}

// Both ids of a pair do the same, so picking the ticked entry applies the current choice again. A
// field choice keeps the direction, and a direction choice keeps the field.
void CShareDlg::ApplySortChoice(int id) {
  ViewSortState sort = view_->GetSort();
  const bool receivedRoot = tab_ == 0 && receivedFolder_ == CDataManager::kRootId;
  if (id == 101 || id == 102) sort.key = 0;
  if (id == 103 || id == 104) sort.key = receivedRoot ? 9 : 2;
  if (id == 107 || id == 108) sort.key = 1;
  if (id == 113 || id == 114) sort.key = 4;
  if (id == 109 || id == 110) sort = {sort.key, 0, 1, sort.extra};
  if (id == 111 || id == 112) sort = {sort.key, 1, 2, sort.extra};
  view_->SetSort(sort.key, sort.descending, sort.direction, sort.extra);
}
