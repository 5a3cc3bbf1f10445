// The share page's panels and places: tabs, navigation, tool bar, details, transfer line.
#include "Cache/CacheFile.h"
#include "Cache/CacheItem.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "PlugInContract/ModuleRecords.h"
#include "ShareCache/CShareCacheManager.h"
#include "SharePage/CShareDlg.h"
#include "mfcctrl/View/PageTexts.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/View/ItemTexts.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/SkinKit.h"

namespace {

constexpr int kHostTransferStatus = 4910;
constexpr int kHostUnfinished = 4994;
constexpr int kHostLargeIcon = 4979;

// A failed upload still counts as uploading, so UpdateToolbar keeps it from being downloaded or
// saved.
bool IsUploading(std::int32_t state) {
  const std::int32_t low = LowState(state);
  return low == kUploadWaiting || low == kUploadFailed || low == kUploadRunning || low == kUploadPaused;
}

bool IsDownloading(std::int32_t state) {
  const std::int32_t low = LowState(state);
  return low == kDownloadWaiting || low == kDownloadRunning || low == kDownloadPaused;
}

}  // namespace

// Dereferences each pointer unchecked, so callers must pass no null; MoveItems tests its item
// first. An empty list is not busy.
bool CShareDlg::AnyBusy(const std::vector<CacheItem*>& items) const {
  for (const CacheItem* item : items) {
    if (IsUploading(item->State) || IsDownloading(item->State)) return true;
  }
  return false;
}

bool CShareDlg::BelowReceivedRoot() const { return tab_ == 0 && receivedFolder_ != CDataManager::kRootId; }

std::vector<CacheItem*> CShareDlg::Selected() {
  std::vector<CacheItem*> items;
  if (view_ != nullptr) view_->GetSelectedItems(items);
  return items;
}

// Choosing the tab already shown leads back to its root. Otherwise the page's state changes first,
// then the view is bound to the other cache, and the crumbs and buttons follow.
void CShareDlg::SwitchTab(int tab) {
  if (view_ == nullptr) return;
  if (tab == tab_) {
    GoHome();
    return;
  }
  tab_ = tab;
  view_->ClearSelections();
  const bool received = tab == 0;
  controls_.Check(received ? ShareCtrl::ReceiveRadio : ShareCtrl::SentRadio, true);
  controls_.Check(received ? ShareCtrl::SentRadio : ShareCtrl::ReceiveRadio, false);
  // Coarse switch by tab; UpdateToolbar below refines it by folder, for example hiding UpLoad
  // again at the received root.
  for (ShareCtrl c : {ShareCtrl::ChangeToSave, ShareCtrl::DownLoad, ShareCtrl::ExitShare, ShareCtrl::UpLoad,
                      ShareCtrl::FromCloud, ShareCtrl::NewFolder}) {
    controls_.Show(c, received);
  }
  controls_.Show(ShareCtrl::ManageMember, !received);
  controls_.Show(ShareCtrl::CancelShare, !received);
  (received ? sentMode_ : receivedMode_) = view_->ViewMode();
  // The mode of the tab being left has just been stored, which must happen before SetViewMode
  // below replaces the painter. With received true, the tab being left is the sent one, hence
  // sentMode_.
  view_->BindTab(tab);
  view_->SetViewMode(received ? receivedMode_ : sentMode_);
  ShowViewModeButton();
  if (received) {
    view_->ApplyTabSort(true);
    sentBar_.HideAllCrumbs();
    receivedBar_.Refresh();
  } else {
    // The sent tab opens its folder on the first visit; later visits reuse what BindTab finds in
    // its data.
    if (!sentLoaded_) {
      sentLoaded_ = true;
      view_->StartLoading();
      view_->OpenTabFolder(1, sentFolder_);
    }
    view_->ApplyTabSort(false);
    receivedBar_.HideAllCrumbs();
    sentBar_.Refresh();
  }
  view_->Relayout(false);
  view_->Repaint();
  UpdateBackForward();
  UpdateToolbar();
  // Posted, so it is handled after this switch has finished.
  plat::PostMessage(GetSafeHwnd(), WM_SHARE_VIEW_RELOADED, 0, 0);
}

// Relies on view_ being set, which SwitchTab checks before calling. Already at the root, it just
// refreshes the tool bar.
void CShareDlg::GoHome() {
  if (TabFolder() != CDataManager::kRootId) {
    TabFolder() = CDataManager::kRootId;
    view_->StartLoading();
    view_->OpenTabFolder(tab_, CDataManager::kRootId);
    // Must follow OpenTabFolder: the view picks the sort by the folder recorded there, so the
    // reverse order would apply the sort of the folder being left.
    view_->ApplyTabSort(tab_ == 0);
    Bar(tab_).Crumbs().SetCurrentFolder(CDataManager::kRootId);
    Bar(tab_).Crumbs().SetCurrentName(tab_ == 0 ? L"收到的共享" : L"发出的共享");
    Bar(tab_).Crumbs().Navigate();
    Bar(tab_).Refresh();
    UpdateBackForward();
  }
  UpdateToolbar();
}

// The crumbs move first, and ShowCrumbsFolder then reads the new place from them.
void CShareDlg::GoBack() {
  ShareCrumbs& crumbs = Bar(tab_).Crumbs();
  if (!crumbs.CanGoBack()) return;
  crumbs.GoBack();
  ShowCrumbsFolder();
}

void CShareDlg::GoForward() {
  ShareCrumbs& crumbs = Bar(tab_).Crumbs();
  if (!crumbs.CanGoForward()) return;
  crumbs.GoForward();
  ShowCrumbsFolder();
}

// Brings page, view and buttons to the folder the crumbs now stand on. It does not call Navigate,
// unlike GoHome, because the crumbs have already moved.
void CShareDlg::ShowCrumbsFolder() {
  TabFolder() = Bar(tab_).Crumbs().GetCurrentFolder();
  view_->StartLoading();
  view_->OpenTabFolder(tab_, TabFolder());
  view_->ApplyTabSort(tab_ == 0);
  Bar(tab_).Refresh();
  UpdateBackForward();
  UpdateToolbar();
}

void CShareDlg::UpdateBackForward() {
  controls_.Enable(ShareCtrl::BackAddr, Bar(tab_).Crumbs().CanGoBack());
  controls_.Enable(ShareCtrl::ForwardAddr, Bar(tab_).Crumbs().CanGoForward());
}

// From icons to the list, and from the list to icons. The button picture is chosen afterwards
// because it reads the new mode.
void CShareDlg::SwitchViewMode() {
  if (view_ == nullptr) return;
  const bool toList = view_->ViewMode() == CSViewControl::kModeIcon;
  view_->SetViewMode(toList ? CSViewControl::kModeList : CSViewControl::kModeIcon);
  ShowViewModeButton();
}

void CShareDlg::ShowViewModeButton() {
  static constexpr DuiStatePictures kList{L"ListViewChange.Normal", L"ListViewChange.Press", L"ListViewChange.Hot",
                                          L"ListViewChange.Disable"};
  static constexpr DuiStatePictures kIcons{L"SViewChangeBtn.Normal", L"SViewChangeBtn.Press", L"SViewChangeBtn.Hot",
                                           L"SViewChangeBtn.disable"};
  if (view_ == nullptr) return;
  const bool list = view_->ViewMode() == CSViewControl::kModeList;
  SetDuiCtrlStatePictures(controls_[ShareCtrl::ViewChange], session_.skin, list ? kList : kIcons);
}

// Sets the buttons from tab, folder and selection. The sent tab needs just its two buttons and
// returns early; member management works on exactly one share, cancelling on one or more.
void CShareDlg::UpdateToolbar() {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> items = Selected();
  const int count = static_cast<int>(items.size());
  if (tab_ == 1) {
    controls_.Enable(ShareCtrl::CancelShare, count >= 1);
    controls_.Enable(ShareCtrl::ManageMember, count == 1);
    return;
  }
  const int base = controls_.Left(ShareCtrl::ListViewHolder);
  const bool root = receivedFolder_ == CDataManager::kRootId;
  for (ShareCtrl c : {ShareCtrl::UpLoad, ShareCtrl::FromCloud, ShareCtrl::NewFolder}) {
    controls_.Show(c, !root);
    controls_.Enable(c, !root);
  }
  controls_.Show(ShareCtrl::ExitShare, root);
  controls_.Enable(ShareCtrl::ExitShare, root && count >= 1);
  // Below the root the three upload buttons are shown, so these two move right by 310. With base
  // 20, DownLoad spans 20 to 87 at the root and 330 to 397 below it; ChangeToSave spans 100 to 167
  // and 410 to 477. Both stay 67 wide.
  controls_.PlaceX(ShareCtrl::DownLoad, base + (root ? 0 : 310), base + (root ? 67 : 377));
  controls_.PlaceX(ShareCtrl::ChangeToSave, base + (root ? 80 : 390), base + (root ? 147 : 457));
  bool uploading = false;
  for (const CacheItem* item : items) uploading = uploading || IsUploading(item->State);
  // A running download blocks another download but not saving; an upload, even a failed one,
  // blocks both.
  controls_.Enable(ShareCtrl::DownLoad, count >= 1 && !AnyBusy(items));
  controls_.Enable(ShareCtrl::ChangeToSave, count >= 1 && !uploading);
}

// Three cases: one selected item shows its details, several show how many are selected, and none
// shows the number of items in the folder.
void CShareDlg::ShowDetails() {
  if (view_ == nullptr) return;
  const std::vector<CacheItem*> items = Selected();
  const ShareCtrl details[] = {ShareCtrl::FileName, ShareCtrl::FileFormat, ShareCtrl::FileSize,
                               ShareCtrl::FileChangeTime, ShareCtrl::PreviewLogo};
  if (items.size() == 1) {
    const CacheItem& item = *items.front();
    controls_.Show(ShareCtrl::ChooseCount, false);
    for (ShareCtrl c : details) controls_.Show(c, true);
    controls_.Enable(ShareCtrl::ManageMember, true);
    // A link of the kCacheItemLinkOther kind is also labelled as a folder.
    const bool folder = item.IsFile == kCacheItemFolder || item.IsFile == kCacheItemLinkOther;
    controls_.SetText(ShareCtrl::FileFormat, folder ? L"文件夹" : L"文件");
    controls_.SetText(ShareCtrl::FileName, item.Name);
    // A size of 0 leaves the dashes in place, so an empty file shows them as well.
    std::wstring size = L"--";
    if (item.ContentSize != 0) FormatSizeText(item.ContentSize, &size);
    controls_.SetText(ShareCtrl::FileSize, size);
    // A copy, because FormatTimeText rewrites its argument and the item belongs to the cache.
    std::wstring time = item.UpdateTime;
    FormatTimeText(&time);
    const bool receivedRoot = tab_ == 0 && receivedFolder_ == CDataManager::kRootId;
    controls_.SetText(ShareCtrl::FileChangeTime, (receivedRoot ? L"分享时间:" : L"共享时间:") + time);
    // The host picks the picture by the item's id, file flag and name; it keeps the picture.
    const CatalogueItem record{item.Id.c_str(), item.IsFile, item.Name.c_str()};
    plat::ui::Image* image = nullptr;
    HostCode(kHostLargeIcon, reinterpret_cast<plat::WPARAM>(&record), reinterpret_cast<plat::LPARAM>(&image));
    // The host may leave the pointer null or supply an empty image; the previous picture then
    // stays in the control.
    if (image != nullptr && !image->IsNull() && controls_[ShareCtrl::PreviewLogo] != nullptr) {
      plat::skin::SetPictureImage(controls_[ShareCtrl::PreviewLogo], *image);
    }
    return;
  }
  for (ShareCtrl c : details) controls_.Show(c, false);
  controls_.Show(ShareCtrl::ChooseCount, true);
  if (!items.empty()) {
    controls_.Enable(ShareCtrl::ManageMember, false);
    controls_.SetText(ShareCtrl::ChooseCount, SelectedCountText(static_cast<int>(items.size())));
    return;
  }
  // With nothing selected, the buttons that act on a selection are switched off.
  for (ShareCtrl c : {ShareCtrl::CancelShare, ShareCtrl::ManageMember, ShareCtrl::DownLoad, ShareCtrl::ChangeToSave,
                      ShareCtrl::ExitShare}) {
    controls_.Enable(c, false);
  }
  // Until the data is ready its count is not used, and the text shows 0.
  const CDataManager& data = view_->CurrentData();
  controls_.SetText(ShareCtrl::ChooseCount, ItemCountText(data.IsReady() != 0 ? static_cast<int>(data.GetCount()) : 0));
}

// Asks the host for a transfer summary and returns whether there was text to show. The summary
// starts with its defaults, which stand if the host fills in nothing.
bool CShareDlg::UpdateTransferLine() {
  TransferSummary summary;
  HostCode(kHostTransferStatus, reinterpret_cast<plat::WPARAM>(&summary), 0);
  const bool hasWindow = summary.transferWindow != nullptr;
  controls_.Show(ShareCtrl::UpLoadAnimate, hasWindow && summary.uploading);
  controls_.Show(ShareCtrl::DownloadAnimate, hasWindow && summary.downloading);
  const std::wstring text = TransferLineText(summary.count, summary.leftTime, summary.speed);
  controls_.Show(ShareCtrl::TransInfo, !text.empty());
  if (!text.empty()) {
    controls_.SetText(ShareCtrl::TransInfo, text);
    return true;
  }
  // Without text the animations go too, undoing what the summary's flags may have shown above.
  controls_.Show(ShareCtrl::UpLoadAnimate, false);
  controls_.Show(ShareCtrl::DownloadAnimate, false);
  return false;
}

// The badge appears when no transfer is unfinished and lParam is nonzero. With 2 unfinished it is
// hidden whatever lParam says.
void CShareDlg::UpdateTransferBadge(plat::LPARAM lParam) {
  int unfinished = 0;
  HostCode(kHostUnfinished, 0, reinterpret_cast<plat::LPARAM>(&unfinished));
  const bool show = unfinished == 0 && lParam != 0;
  // Touches the control just on a change, which spares needless updates.
  if (controls_.IsVisible(ShareCtrl::TranStateLogo) != show) controls_.Show(ShareCtrl::TranStateLogo, show);
}
