/*
 * Carries out the user's commands on listed items, such as opening, renaming, deleting, moving and
 * sharing, and handles the results that come back. A command first filters the selection by
 * transfer state, temporary id and phone folder, then passes a request to the view, the cache, the
 * host or the dialogs. Results arrive as messages through OnItemMessage and OnItemResult, whose
 * handlers show errors, correct the selection and history, and often post WM_DOC_INFO_REFRESH.
 * Questions go through AskUser, which allows one box at a time. renamingId_ links the start of a
 * rename with OnRenameFile, which runs when the name is committed.
 */
#include "FileManager/MyDocumentDlg.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "Cache/CacheFile.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "ErrorTexts/ErrorBox.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/PhoneFolders.h"
#include "Log/Log.h"
#include "StaticTable/StaticTable.h"
#include "mfcctrl/DragDrop/DropRecords.h"
#include "mfcctrl/Painter/TransferStateText.h"
#include "mfcctrl/Tips/RenameBoxRules.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/IDUIMenu.h"
#include "plat/ui/WindowApi.h"

namespace {

const wchar_t* const kCaption = L"Tessaly管家";
constexpr plat::UINT kNoticeButtons = 1;
constexpr plat::UINT kNoticeIcon = 0x20;
constexpr plat::UINT kQuestionButtons = 2;
constexpr plat::UINT kQuestionIcon = 0x10;
const wchar_t* const kShareForm = L"DocShareDUI";

// Inclusive: 200 selected items are accepted and 201 are refused.
constexpr std::size_t kMaxDeleteItems = 200;
constexpr int kCodeOverLimit = 200000400;  // not reported for renames
constexpr int kCodeQuietMove = 9457;       // not reported for copies and moves

constexpr short kMediaPicture = 1;
constexpr short kMediaAudio = 2;
constexpr short kMediaVideo = 3;
constexpr short kMediaList = 7;  // moved and deleted by the cache's list operations

// Compared with an item's state only after kTransferStateMask has been applied.
constexpr int kUploading = 150;
constexpr int kDownloading = 250;
constexpr int kSharesPainter = 5;

// A folder a transfer made locally that the server does not know yet.
bool IsTemporaryId(const std::wstring& id) { return id.rfind(L"VID_", 0) == 0; }
bool IsFolder(const CacheItem& item) { return item.IsFile == kCacheItemFolder; }
// Shared with contacts: share state 2 or 3 (bit 1 of the cache's ShareType).
bool IsShared(const CacheItem& item) { return item.ShareType == 2 || item.ShareType == 3; }
// "." and ".." stand for a folder itself and its parent in paths, so they cannot serve as item
// names.
bool IsSendableName(const std::wstring& name) { return !name.empty() && name != L"." && name != L".."; }

// Drops the fraction, so 12.9 gives 12; a negative size becomes 0.
std::int64_t WholeBytes(double size) { return size > 0 ? static_cast<std::int64_t>(size) : 0; }

ShareRequest ShareRequestOf(const CacheItem& item) {
  return {item.Id, item.ParentId, item.Name, IsFolder(item), IsShared(item)};
}

// Takes ownership of a record sent as an integer. T must match the sender's allocation: wchar_t[]
// is released with delete[], the other types with plain delete. Zero gives an empty pointer.
template <class T>
std::unique_ptr<T> Adopt(plat::LPARAM record) {
  return std::unique_ptr<T>(reinterpret_cast<std::remove_extent_t<T>*>(record));
}

}  // namespace

bool CMyDocumentDlg::OnItemMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam,
                                   plat::LRESULT& result) {
  switch (message) {
    case WM_RENAME_COMMITTED:
      result = OnRenameFile();
      return true;
    case WM_DOC_MOVE_ITEMS:
      OnMoveItems(wParam, lParam);
      return true;
    default:
      // Messages not handled above are offered to the result handler, whose false then means that
      // nobody here knows them.
      return OnItemResult(message, wParam, lParam);
  }
}

bool CMyDocumentDlg::OnItemResult(plat::UINT message, plat::WPARAM code, plat::LPARAM record) {
  const int status = static_cast<int>(code);
  switch (message) {
    case WM_UPDATE_CATALOG:
    case WM_UPDATE_CONTENT:
      // The temporary owner lives until the end of this statement, so the record is valid during
      // the call and freed right after it.
      OnRenameResult(status, Adopt<CacheItem>(record).get());
      return true;
    case WM_DELETE_FILE:
      OnCacheDelete(status);
      return true;
    case WM_MKDIR: {
      // The id comes as a character array and is copied into a string before it is freed; a
      // missing one becomes an empty string.
      const auto id = Adopt<wchar_t[]>(record);
      OnCacheMkDir(status, id != nullptr ? std::wstring(id.get()) : std::wstring());
      return true;
    }
    case WM_MOVEEX:
    case WM_COPY_DIR: {
      const auto ids = Adopt<std::vector<std::wstring>>(record);
      const std::vector<std::wstring> none;
      if (message == WM_MOVEEX) {
        OnMoveResult(status, ids != nullptr ? *ids : none);
      } else {
        OnCopyDirResult(status, ids != nullptr ? *ids : none);
      }
      return true;
    }
    default:
      return false;
  }
}

// ---- Boxes

bool CMyDocumentDlg::AnyBoxBlockingMenu() const {
  for (DocMenu which : {DocMenu::OneOpen, DocMenu::Multi, DocMenu::Blank, DocMenu::Task, DocMenu::More}) {
    plat::skin::ISkinObjResBase* menu = menus_[which];
    plat::skin::IDUIMenu* popup = menu != nullptr ? menu->AsMenu() : nullptr;
    if (popup != nullptr && popup->IsShowing()) return true;
  }
  return false;
}

void CMyDocumentDlg::EndOwnDrag() {
  if (view_ != nullptr && view_->IsDragging()) view_->EndDrag();
}

// Gives -1 without showing anything when there is no box host, the window is disabled, a menu is
// open or another box is up. The questions asked through it go ahead only on the answer 1, so -1
// works as a refusal.
int CMyDocumentDlg::AskUser(const std::wstring& text, plat::UINT buttons, plat::UINT icon) {
  IErrorBoxHost* boxes = parts_.boxes;
  if (boxes == nullptr || !plat::ui::IsWindowEnabled(GetSafeHwnd()) || AnyBoxBlockingMenu() ||
      boxes->ErrorBoxShown()) {
    return -1;
  }
  EndOwnDrag();
  ErrorBoxRequest request;
  request.parent = GetSafeHwnd();
  request.text = text;
  request.caption = kCaption;
  request.buttonFlags = buttons;
  request.iconFlags = icon;
  // A reference to the flag held by the box host, so setting it is seen by whoever asks the same
  // host. It must be set before the box opens, because messages handled meanwhile could lead here
  // again.
  bool& busy = boxes->ErrorBoxShown();
  busy = true;
  const int answer = boxes->ShowMessageBox(request);
  busy = false;
  if (view_ != nullptr) view_->Focus();
  return answer;
}

int CMyDocumentDlg::Notice(const std::wstring& text) { return AskUser(text, kNoticeButtons, kNoticeIcon); }

void CMyDocumentDlg::ShowError(int code, const std::wstring& text) {
  if (parts_.boxes == nullptr) return;
  EndOwnDrag();
  // While the photo view is open the box belongs to it, since a box owned by the main window could
  // end up behind it.
  const plat::HWND photo = photoViewOpen_ && parts_.dialogs != nullptr ? parts_.dialogs->PhotoViewWindow() : nullptr;
  ShowErrorBox(*parts_.boxes, code, text, photo != nullptr ? photo : plat::GetParent(GetSafeHwnd()));
  if (view_ != nullptr) view_->Focus();
}

// ---- Open, download, upload

bool CMyDocumentDlg::IsViewReady() const { return view_ != nullptr && view_->IsDataReady(); }

// Null for an empty selection as well as for several items. The object belongs to the view.
CacheItem* CMyDocumentDlg::OnlySelected() const {
  if (view_ == nullptr) return nullptr;
  const std::vector<CacheItem*> selected = view_->SelectedItems();
  return selected.size() == 1 ? selected.front() : nullptr;
}

void CMyDocumentDlg::OpenSelected() {
  CacheItem* item = OnlySelected();
  if (item == nullptr || IsTemporaryId(item->Id)) return;
  if (IsFolder(*item)) {
    // The address bar learns the id, parent and name before the folder is opened.
    addressBar_.RememberFolder(item->Id, item->ParentId, item->Name);
    OpenFolder(item->Id, item->Name);
    return;
  }
  // Stands after the folder branch, so a folder with a running transfer can still be entered while
  // a file cannot be opened.
  if (IsInTransfer(item->State)) return;
  switch (item->Style) {
    case kMediaPicture: {
      PhotoViewRequest request{view_->SelectionIndex(), view_->ThumbnailDir(), view_->CurrentFolderId(),
                               view_->CurrentPath()};
      std::vector<CacheItem*> items = view_->ShownItems();
      // Both locals are passed by address and must not be used after the call returns.
      // ShowPhotoView takes the same two types.
      HostCode(kHostPhotoView, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&items));
      break;
    }
    case kMediaVideo:
    case kMediaAudio:
      PlayMedia(*item);
      break;
    default:
      // Any other kind of file has no viewer here; it is downloaded first and opened afterwards.
      DownloadSelected(true);
      break;
  }
}

// Uses view_ without a check, so it may be called only with a view in place; in OpenSelected the
// item comes from that view.
void CMyDocumentDlg::PlayMedia(const CacheItem& item) {
  IDocDialogs* dialogs = parts_.dialogs;
  if (dialogs == nullptr) return;
  if (item.Style == kMediaVideo) {
    // The digest exists on CacheFile only; another kind of item sends an empty one.
    const auto* file = dynamic_cast<const CacheFile*>(&item);
    dialogs->PlayVideoItem({item.ParentId, item.Id, view_->CurrentPath() + L"/" + item.Id, IsShared(item) ? 1 : 0,
                            file != nullptr ? file->Digest : std::wstring(), WholeBytes(item.ContentSize)});
  } else if (dialogs->HasMediaPlayer()) {
    plat::ui::RECT rect{};
    // Screen coordinates of the whole view, given to the player as its anchor.
    plat::ui::GetWindowRect(view_->Handle(), &rect);
    dialogs->PlayMediaItem(item.Id, std::wstring(), rect);
  }
}

void CMyDocumentDlg::ShowPhotoView(plat::WPARAM record, plat::LPARAM list) {
  const auto* request = reinterpret_cast<const PhotoViewRequest*>(record);
  const auto* items = reinterpret_cast<const std::vector<CacheItem*>*>(list);
  if (parts_.dialogs == nullptr || request == nullptr || items == nullptr) return;
  // True just for the length of the call, so an error raised meanwhile gets the photo view as its
  // parent in ShowError.
  photoViewOpen_ = true;
  parts_.dialogs->ShowPhotoView(GetSafeHwnd(), *request, *items);
  photoViewOpen_ = false;
}

void CMyDocumentDlg::DownloadSelected(bool openAfter) {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> selected = view_->SelectedItems();
  if (selected.empty()) return;
  // One item already in transfer refuses the download of the whole selection.
  if (std::any_of(selected.begin(), selected.end(), [](const CacheItem* item) { return IsInTransfer(item->State); })) {
    Notice(L"该文件已经加入上传下载列表");
    return;
  }
  view_->DownloadSelected(openAfter);
}

void CMyDocumentDlg::UploadFromPicker() {
  if (!IsViewReady() || parts_.host == nullptr) return;
  std::vector<std::wstring> chosen;
  if (!parts_.host->PickUploadPaths(GetSafeHwnd(), chosen)) return;
  std::vector<std::wstring> paths;
  std::copy_if(chosen.begin(), chosen.end(), std::back_inserter(paths), [](const auto& path) { return !path.empty(); });
  // The target folder is read after the picker has closed, so it is the one shown at that moment.
  if (!paths.empty()) view_->UploadPaths(1, view_->CurrentFolderId(), paths);
}

void CMyDocumentDlg::UploadToRoot(const std::vector<std::wstring>& paths) {
  if (view_ != nullptr && !paths.empty()) view_->UploadPaths(1, MY_FILE_ID, paths);
}

// ---- New folder and rename

void CMyDocumentDlg::NewFolder() {
  // Two guards work together: newFolderAllowed_ stays false from an accepted request until
  // OnCacheMkDir, and the button is enabled again when OnRenameFile runs.
  if (!newFolderAllowed_ || !IsViewReady()) return;
  controls_.Enable(DocCtrl::NewFolder, false);
  if (view_->NewFolder(view_->CurrentFolderId(), view_->MakeNewFolderName(), view_->CurrentPath()) != 0) {
    // Refused: no result will come to end the creation.
    controls_.Enable(DocCtrl::NewFolder, true);
    return;
  }
  newFolderAllowed_ = false;
}

void CMyDocumentDlg::OnCacheMkDir(int code, const std::wstring& id) {
  if (code != 0) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnCacheMkDir", L"[MkDir] Fail, Code:%d, ID:%s", code, id);
    ShowError(code, std::wstring());
  } else if (view_ != nullptr) {
    // Selecting the new folder first is what lets OnlySelected find it on the next line, and its
    // name can then be edited at once.
    view_->SelectAndReveal(id);
    if (CacheItem* made = OnlySelected()) {
      renamingId_ = made->Id;
      view_->BeginRename(*made);
    }
  }
  // Done after a failure too, or no further folder could be created.
  newFolderAllowed_ = true;
}

void CMyDocumentDlg::StartRename() {
  if (view_ == nullptr || view_->ViewKind() == kSharesPainter) return;
  CacheItem* item = OnlySelected();
  // Phone folders keep their names, and an item in transfer must not change its name midway.
  if (item == nullptr || IsPhoneFolderId(item->Id) || IsInTransfer(item->State)) return;
  // The id is taken over only when the edit box really opened.
  if (view_->BeginRename(*item)) renamingId_ = item->Id;
}

plat::LRESULT CMyDocumentDlg::OnRenameFile() {
  // Comes before the early returns, so the button revives even when the name is not accepted.
  if (!controls_.IsEnabled(DocCtrl::NewFolder)) controls_.Enable(DocCtrl::NewFolder, true);
  if (IsTemporaryId(renamingId_) || !IsViewReady()) return 0;
  const std::wstring name = view_->CommittedName();
  // Looked up again by id, since the list may have changed while the name was being edited.
  CacheItem* item = view_->FindItem(renamingId_);
  if (item == nullptr) {
    MGR_LOG(CLog::kInfo, L"CMyDocumentDlg::OnRenameFile", L"[DocDlg] OnRenameFile Fail, Name[%s], Id[%s]", name,
            renamingId_);
    return 0;
  }
  // Has to precede the duplicate check, which would otherwise find the item's own unchanged name
  // and complain about it.
  if (name == item->Name || !IsSendableName(name)) return 0;
  if (view_->ContainsName(name)) {
    Notice(L"已存在相同名称，请重命名！");
    return 0;
  }
  // The view reports success as 0, while this message answers 1 for a rename that was accepted.
  return view_->Rename(*item, name) == 0 ? 1 : 0;
}

void CMyDocumentDlg::OnRenameResult(int code, const CacheItem* record) {
  // kCodeOverLimit fits neither branch: no box is shown and the address bar keeps the old name.
  if (code != 0 && code != kCodeOverLimit) {
    ShowError(code, std::wstring());
  } else if (code == 0 && record != nullptr && !record->Id.empty()) {
    addressBar_.RememberFolder(record->Id, record->ParentId, record->Name);
  }
  plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
}

// ---- Delete

void CMyDocumentDlg::DeleteSelected() {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> selected = view_->SelectedItems();
  if (selected.empty()) {
    plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
    return;
  }
  if (selected.size() > kMaxDeleteItems) {
    Notice(L"最多只能选取200个哦，减一点再试一试吧");
    return;
  }
  DocDeleteRequest request;
  for (const CacheItem* item : selected) {
    // An item in transfer, like a phone folder below, calls off the entire deletion, whereas a
    // temporary item is just left out. Three selected items with one temporary id among them lead
    // to a request for two.
    if (IsInTransfer(item->State)) return;
    if (IsTemporaryId(item->Id)) continue;
    if (IsPhoneFolderId(item->Id)) return;
    if (item->Style == kMediaList) {
      request.listItems.push_back({item->Id, item->Name});
    } else {
      (IsFolder(*item) ? request.folderIds : request.fileIds).push_back(item->Id);
    }
  }
  if (request.fileIds.empty() && request.folderIds.empty() && request.listItems.empty()) return;
  const int answer = AskUser(L"确定要删除选择的内容吗？", kQuestionButtons, kQuestionIcon);
  view_->Focus();
  if (answer != 1 || parts_.cache == nullptr) return;
  // A single list item sends the complete request, including its file and folder ids, to
  // DeleteList.
  if (request.listItems.empty()) {
    parts_.cache->DeleteItems(request);
  } else {
    parts_.cache->DeleteList(request);
  }
}

void CMyDocumentDlg::OnCacheDelete(int code) {
  plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
  if (code == 0) {
    if (view_ != nullptr) view_->ClearSelection();
    return;
  }
  MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnCacheDelete", L"[OnCacheDelete] Code:%d", code);
  // The limit code has its own text here, although renames pass over it in silence.
  Notice(code == kCodeOverLimit ? std::wstring(L"超过系统限制，请减一点再试试") : GetContentErrorText(code));
}

// ---- Move and copy

void CMyDocumentDlg::OnMoveItems(plat::WPARAM items, plat::LPARAM target) {
  const auto* list = reinterpret_cast<const MoveItemList*>(items);
  const auto* folder = reinterpret_cast<const ViewFolderRecord*>(target);
  if (list == nullptr || folder == nullptr || view_ == nullptr) return;
  std::vector<const MoveItemRecord*> movable;
  std::wstring phoneNames;
  for (const MoveItemRecord& item : *list) {
    // Unlike in a deletion, phone folders are only taken out; the remaining items are still moved.
    if (!IsPhoneFolderId(item.id)) {
      movable.push_back(&item);
    } else {
      phoneNames += (phoneNames.empty() ? L"" : L"、") + item.name;
    }
  }
  // The names are listed only when something else can be moved. With phone folders A and B among
  // other items the notice contains "A、B"; with those two alone it is the short text.
  if (!phoneNames.empty()) Notice(movable.empty() ? L"系统文件夹不支持移动" : L"系统文件夹" + phoneNames + L"不支持移动");
  DocMoveRequest request;
  request.targetId = folder->id;
  request.targetPath = folder->path;
  request.targetNamePath = folder->namePath;
  for (const MoveItemRecord* item : movable) {
    const CacheItem* shown = view_->FindItem(item->id);
    // Moving a folder into itself, or an item in transfer, abandons the whole move. An item the
    // view does not show has no state to test.
    if (item->id == folder->id || (shown != nullptr && IsInTransfer(shown->State))) return;
    if (IsTemporaryId(item->id)) continue;
    if (item->style == kMediaList) {
      request.listItems.push_back({item->id, item->name});
    } else if (item->isFile == 0) {
      // Ids and names are added in pairs, so both lists keep the same order and length.
      request.folderIds.push_back(item->id);
      request.folderNames.push_back(item->name);
    } else {
      request.fileIds.push_back(item->id);
    }
  }
  if (request.fileIds.empty() && request.folderIds.empty() && request.listItems.empty()) return;
  // As with deletion, one list item decides the route for the whole request.
  if (!request.listItems.empty()) {
    view_->MoveList(request);
  } else if (parts_.cache != nullptr) {
    parts_.cache->Move(request);
  }
}

void CMyDocumentDlg::SelectOnly(const std::vector<std::wstring>& ids) {
  if (view_ == nullptr) return;
  view_->ClearSelection();
  view_->SelectItemsByKeys(ids);
}

void CMyDocumentDlg::ForgetMovedFolders(const std::vector<std::wstring>& ids) {
  if (ids.empty()) return;
  for (const std::wstring& id : ids) {
    std::vector<std::wstring> gone{id};
    // Subfolders go too, because their remembered paths ran through the folder that was moved.
    addressBar_.CollectSubFolders(id, gone);
    RemoveFromHistory(gone);
    CollapseHistory();
  }
  // A mismatch means the shown folder is no longer the current history entry, so the page returns
  // to the root.
  if (addressBar_.GetHistoryCurrent() != addressBar_.GetCurrentPath()) GoHome();
}

void CMyDocumentDlg::OnMoveResult(int code, const std::vector<std::wstring>& ids) {
  if (code != 0 && code != kCodeQuietMove) ShowError(code, std::wstring());
  SelectOnly(ids);
  // The history is touched only after a real success; the quiet code shows no box but does not
  // count as one.
  if (code == 0) ForgetMovedFolders(ids);
  plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
}

// A copy leaves the source folders where they were, so the history is not cleaned as it is after a
// move.
void CMyDocumentDlg::OnCopyDirResult(int code, const std::vector<std::wstring>& ids) {
  if (code != 0 && code != kCodeQuietMove) {
    ShowError(code, std::wstring());
    if (parts_.cache != nullptr) parts_.cache->RefreshCurrent();
  }
  SelectOnly(ids);
  plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
}

// ---- Cancel transfers

void CMyDocumentDlg::OnCancelTask() {
  if (view_ == nullptr) return;
  std::vector<const CacheItem*> tasks;
  bool uploads = false, downloads = false;
  for (const CacheItem* item : view_->SelectedItems()) {
    if (!IsInTransfer(item->State)) continue;
    tasks.push_back(item);
    uploads = uploads || (item->State & kTransferStateMask) == kUploading;
    downloads = downloads || (item->State & kTransferStateMask) == kDownloading;
  }
  if (tasks.empty()) return;
  // Equal flags mean a mix of uploads and downloads, or states that are neither; both cases get
  // the general question.
  const wchar_t* text = uploads == downloads ? L"您确定要取消选择的任务吗？"
                        : downloads           ? L"下载未完成，确定要取消下载吗？"
                                              : L"上传未完成，确定要取消上传吗？";
  if (AskUser(text, kQuestionButtons, kQuestionIcon) != 1) {
    MGR_LOG(CLog::kInfo, L"CMyDocumentDlg::OnCancelTask", L"Cancel Task");
    return;
  }
  std::vector<ShareDelRequest> requests;
  const std::wstring folderId = view_->CurrentFolderId();
  for (const CacheItem* item : tasks) {
    requests.push_back({IsFolder(*item) ? 1 : 0, folderId, item->Id, item->Name});
    MGR_LOG(CLog::kInfo, L"CMyDocumentDlg::OnCancelTask", L"OnCancelTask - ID:%s, Name:%s", item->Id, item->Name);
  }
  if (parts_.host != nullptr) parts_.host->CancelTransfers(requests);
  SetCancelToolbarState();
}

// Needs a view, which OnCancelTask has checked.
void CMyDocumentDlg::SetCancelToolbarState() {
  const std::vector<CacheItem*> selected = view_->SelectedItems();
  const bool listed = searching_ || categoryShown_;
  // In a plain folder no selection gives 4, one or two items 5, and three or more 2. In a search
  // or category the same cases give 8, 9 and 6.
  int state = selected.empty() ? (listed ? 8 : 4) : selected.size() <= 2 ? (listed ? 9 : 5) : (listed ? 6 : 2);
  // One phone folder in the selection overrides the count and the kind of listing.
  if (std::any_of(selected.begin(), selected.end(), [](const CacheItem* item) { return IsPhoneFolderId(item->Id); })) {
    state = 2;
  }
  SetToolbarState(state);
}

// ---- Share

void CMyDocumentDlg::Share(bool byLink) {
  if (view_ == nullptr) return;
  // The view takes no input while the dialog is up. Nothing returns before it is enabled again
  // below, even if no dialog was shown.
  view_->Enable(false);
  const CacheItem* item = OnlySelected();
  if (item != nullptr && parts_.dialogs != nullptr && HostCode(kHostUiLocked, 0, 0) == 0) {
    if (byLink) {
      parts_.dialogs->ShareLink(GetSafeHwnd(), ShareRequestOf(*item));
    } else {
      parts_.dialogs->ShareFile(GetSafeHwnd(), ShareRequestOf(*item), kShareForm);
    }
  }
  view_->Enable(true);
  if (!byLink) view_->Repaint();
  plat::ui::SetFocus(GetSafeHwnd());
}

void CMyDocumentDlg::ShareSelected() { Share(false); }

void CMyDocumentDlg::ShareSelectedByLink() { Share(true); }

void CMyDocumentDlg::ShowShareDialog(const CacheItem& item) {
  // Works on the item given by the caller, whatever is selected in the view.
  if (parts_.dialogs != nullptr) parts_.dialogs->ShareFile(GetSafeHwnd(), ShareRequestOf(item), kShareForm);
  if (view_ != nullptr) view_->Repaint();
}
