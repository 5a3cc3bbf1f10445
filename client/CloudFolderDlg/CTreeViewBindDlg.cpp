/*
 * Turns service replies into tree items. OnInitDialog inserts the root and GetDisk starts a
 * listing under a fresh serial; posted pages gather in pending_ under that serial until the last
 * one moves them to store_, refills the open tree item and tells the owner. Opening a folder takes
 * the same path through OnExpandRequest. A name committed in the tree goes to
 * CreateFolderOnServer, whose worker posts a MkdirOutcome that OnFolderCreated reports back to the
 * tree. The window handle is the target of both kinds of post, so Create has to come first.
 */
#include "CloudFolderDlg/CTreeViewBindDlg.h"

#include <algorithm>
#include <utility>

#include "CloudFolderDlg/FolderNameRules.h"
#include "CloudFolderDlg/ICloudFolderService.h"
#include "CloudFolderDlg/IFolderPickHost.h"
#include "ErrorText/ErrorText.h"
#include "Log/Log.h"
#include "SkinKit/ModuleValues.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/DC.h"
#include "plat/ui/Keys.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

const wchar_t* const kNoticeCaption = L"Tessaly管家提示";
constexpr plat::DWORD kStopWaitMs = 5000;

}  // namespace

// Carries the worker's answer to the window's thread; folder is read only when status is 0.
struct CTreeViewBindDlg::MkdirOutcome {
  CTSaveCtreeCtrl::Item item = 0;
  int status = 0;
  tagCatalogInfo folder;
};

CTreeViewBindDlg::CTreeViewBindDlg(IFolderPickHost& host, ICloudFolderService& service)
    : host_(host), service_(service), tree_(host) {}

// The window goes while this class's OnDestroy override and its members still exist; from the base
// destructor the virtual call would no longer reach that override, and the workers would not be
// stopped there.
CTreeViewBindDlg::~CTreeViewBindDlg() { DestroyWindow(); }

plat::BOOL CTreeViewBindDlg::Create(const RECT& rect, plat::HWND owner) {
  owner_ = owner;
  return CreateEx(0, L"#32770", L"", WS_CHILD | WS_VISIBLE, rect, owner);
}

plat::BOOL CTreeViewBindDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  if (!tree_.Create(RECT{1, 1, client.right - 1, client.bottom - 1}, GetSafeHwnd())) return plat::TRUE;
  // Capturing this is possible because tree_ is a member and goes with the dialog. The returned
  // bool says whether the creation was started, not whether it succeeded.
  tree_.SetCommitCallback([this](CTSaveCtreeCtrl::Item item, const std::wstring& parentId, const std::wstring& name) {
    return CreateFolderOnServer(item, parentId, name);
  });
  FolderTreeItem root;
  root.id = MakeFullCatalogId(kCloudRootId);
  root.name = kCloudRootName;
  root_ = tree_.InsertFolderItem(0, root);
  // Pages arrive as posted messages, so none is handled before this method is done and the root
  // has been noted as open.
  GetDisk(root.id);
  tree_.NoteOpenFolder(root.id, root_);
  tree_.SelectItem(root_);
  return plat::TRUE;
}

// Each call takes a new serial, so two listings of the same folder gather their pages separately.
void CTreeViewBindDlg::GetDisk(const std::wstring& folderId) {
  const int serial = nextSerial_++;
  if (StartFolderListing(service_, GetSafeHwnd(), serial, host_.Account(), folderId, showFiles_) == 0) {
    // The entry marks the serial as live. Adding it after the start is early enough even for a
    // quick reply, because this thread has to return to its message loop before it sees a page. A
    // failed start leaves no entry.
    pending_[serial] = {};
  }
}

std::wstring CTreeViewBindDlg::GetSelectedItem(FolderTreeItem& record, bool& isFolder) const {
  const CTSaveCtreeCtrl::Item item = tree_.GetSelectedItem();
  if (item == 0 || !tree_.GetItemRecord(item, record)) return {};
  isFolder = record.IsFolder();
  return record.id;
}

const std::vector<FolderTreeItem>* CTreeViewBindDlg::Listing(const std::wstring& folderId) const {
  auto found = store_.find(folderId);
  return found == store_.end() ? nullptr : &found->second;
}

void CTreeViewBindDlg::OnNewFolder() {
  CTSaveCtreeCtrl::Item selected = tree_.GetSelectedItem();
  // With nothing selected the new folder goes under the root.
  if (selected == 0) selected = root_;
  const int depth = std::min(tree_.GetDepth(selected), kMaxDepth);
  if (depth + 1 < kMaxDepth) {
    tree_.BeginNewFolder(selected);
    return;
  }
  Notice(L"新建子文件夹最多可以支持20层！");
  SetFocus(tree_.GetSafeHwnd());
}

plat::LRESULT CTreeViewBindDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_FOLDER_LISTING_PAGE:
      OnListingPage(plat::AdoptRecord<ListingPage>(wParam));
      return 0;
    case WM_FOLDER_CREATED:
      OnFolderCreated(plat::AdoptRecord<MkdirOutcome>(wParam));
      return 0;
    case WM_TREE_OPEN_FOLDER:
      // wParam holds the address of an item handle, not the handle itself, so it must stay valid
      // while this message is handled.
      OnExpandRequest(*reinterpret_cast<CTSaveCtreeCtrl::Item*>(wParam));
      return 0;
    case WM_TREE_CLOSE_FOLDER:
      return 0;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
}

// Enter and Escape belong to the picker around the tree.
plat::BOOL CTreeViewBindDlg::TranslateDialogKey(const plat::MSG&) { return plat::FALSE; }

// Adds one page to its listing. A page whose serial is not pending is dropped, and a failed page
// discards what was gathered while store_ keeps the folder's previous listing.
void CTreeViewBindDlg::OnListingPage(std::unique_ptr<ListingPage> page) {
  auto listing = pending_.find(page->serial);
  if (listing == pending_.end()) return;
  if (page->failed) {
    pending_.erase(listing);
    return;
  }
  std::vector<FolderTreeItem>& records = listing->second;
  std::vector<FolderTreeItem> phone;
  std::vector<FolderTreeItem> others;
  // Phone folders go to the front of the whole listing, the rest to its end. Folders A, P, B with
  // P a phone folder, then C on the next page, give P, A, B, C.
  for (FolderTreeItem& folder : page->folders) (IsPhoneFolderId(folder.id) ? phone : others).push_back(std::move(folder));
  records.insert(records.begin(), phone.begin(), phone.end());
  records.insert(records.end(), others.begin(), others.end());
  records.insert(records.end(), page->files.begin(), page->files.end());
  if (!page->last) return;
  // records refers into the map entry, so its content is moved out before the erase. The entry is
  // gone before the owner hears of the end and perhaps starts another listing.
  std::vector<FolderTreeItem> done = std::move(records);
  pending_.erase(listing);
  OnListingDone(page->folderId, std::move(done));
}

// Stores the listing even when the folder is no longer open in the tree; only the refill of the
// tree depends on that.
void CTreeViewBindDlg::OnListingDone(const std::wstring& folderId, std::vector<FolderTreeItem> records) {
  store_[folderId] = std::move(records);
  if (const std::optional<CTSaveCtreeCtrl::Item> item = tree_.FindOpenFolderItem(folderId)) {
    tree_.DeleteChildren(*item);
    for (const FolderTreeItem& record : store_[folderId]) {
      FolderTreeItem fresh;
      // Only the SavedItem part is copied, so the expanded flag and glyph rectangle start at 0 in
      // the new tree item.
      static_cast<SavedItem&>(fresh) = record;
      tree_.InsertFolderItem(*item, fresh);
    }
    tree_.Expand(*item, true);
  }
  // Sent, not posted: the owner can already read the new records through Listing while it handles
  // this.
  plat::SendMessage(owner_, WM_FOLDER_LISTING_DONE, 0, 0);
}

void CTreeViewBindDlg::OnExpandRequest(CTSaveCtreeCtrl::Item item) {
  tree_.DeleteChildren(item);
  FolderTreeItem record;
  if (tree_.GetItemRecord(item, record)) GetDisk(record.id);
}

bool CTreeViewBindDlg::CreateFolderOnServer(CTSaveCtreeCtrl::Item item, const std::wstring& parentId,
                                            const std::wstring& name) {
  if (HasForbiddenFolderChar(name)) {
    Notice(kForbiddenNameText);
    return false;
  }
  tagCreateCatalogParam param;
  param.parentCatalogID = parentId;
  param.newCatalogName = name;
  param.ownerMSISDN = host_.Account();
  param.catalogType = L"0";
  const plat::HWND window = GetSafeHwnd();
  ICloudFolderService& service = service_;
  // The worker captures the service, the window handle and copies of its input, but not this, so
  // it touches no member of the dialog even if it outlasts the bounded wait in OnDestroy.
  return workers_.Start([&service, window, item, param](plat::StopSignal&) {
    auto outcome = std::make_unique<MkdirOutcome>();
    outcome->item = item;
    tagCreateCatalogRet ret;
    outcome->status = service.SyncMkdir(param, ret);
    outcome->folder = ret.catalogInfo;
    plat::PostOwnedMessage(window, WM_FOLDER_CREATED, std::move(outcome));
  });
}

void CTreeViewBindDlg::OnFolderCreated(std::unique_ptr<MkdirOutcome> outcome) {
  if (outcome->status == 0) {
    tree_.FinishNewFolder(outcome->item, true, outcome->folder.catalogID, outcome->folder.catalogName);
    host_.FolderCreated(outcome->folder);
    return;
  }
  MGR_LOG(CLog::kError, L"CTreeViewBindDlg::CreateFolderOnServer", L"SyncMkdir 失败，错误码：%d", outcome->status);
  // The tree's pending item is settled before the message box opens, so it is not left waiting
  // while the user reads the notice.
  tree_.FinishNewFolder(outcome->item, false, {}, {});
  std::wstring text = GetContentErrorText(outcome->status);
  // An error code without a text of its own gets the general one.
  Notice(text.empty() ? L"系统异常，请稍后再试！" : text);
}

void CTreeViewBindDlg::Notice(const std::wstring& text) {
  EnableWindow(owner_, plat::FALSE);
  EnableWindow(GetSafeHwnd(), plat::FALSE);
  if (!host_.IsUiLocked()) host_.MessageBox(owner_, text, kNoticeCaption, 1, 32);
  EnableWindow(owner_, plat::TRUE);
  EnableWindow(GetSafeHwnd(), plat::TRUE);
}

void CTreeViewBindDlg::OnPaint(DC& dc) {
  RECT client{};
  GetClientRect(GetSafeHwnd(), &client);
  if (const Image* background = host_.NamedImage(L"TreeBg")) {
    dc.DrawImage(*background, client);
  } else {
    dc.FillSolidRect(client, RGB(255, 255, 255));
  }
}

void CTreeViewBindDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  // A size message can arrive before the tree exists. The offset of 1 and the 2 taken off each
  // extent keep a one-pixel border: a width of 200 gives a tree 198 wide.
  if (tree_.GetSafeHwnd() != nullptr) MoveWindow(tree_.GetSafeHwnd(), 1, 1, cx - 2, cy - 2, plat::TRUE);
}

void CTreeViewBindDlg::OnDestroy() {
  // Workers are stopped before the base class handles the destruction; after 5000 ms the dialog
  // goes on regardless and only logs it.
  if (!workers_.StopAll(kStopWaitMs)) {
    MGR_LOG(CLog::kWarn, L"CTreeViewBindDlg::OnDestroy", L"folder creation still running");
  }
  Dialog::OnDestroy();
}
