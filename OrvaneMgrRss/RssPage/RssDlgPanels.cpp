// The subscription page's panels: tabs, view mode, tool bar, details, badge, transfer line.
#include <optional>
#include <utility>

#include "Cache/CacheItem.h"
#include "PlugInContract/ModuleRecords.h"
#include "RssPage/CRssDlg.h"
#include "RssPage/IRssAddrBar.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/RssControls.h"
#include "RssPage/RssRoot.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/View/ItemTexts.h"
#include "mfcctrl/View/PageTexts.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/skin/Skin.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Image.h"

namespace {

constexpr int kHostTransferStatus = 4910;
constexpr int kHostTransferManager = 4994;
constexpr int kHostLargeIcon = 4979;
// Pixels between the animation's right edge and the transfer text.
constexpr int kAnimateGap = 3;

}  // namespace

void CRssDlg::ShowTabButtons() {
  const bool mine = tab_ == 1;
  controls_.Check(kRssCentreTab, !mine);
  controls_.Check(kRssMineTab, mine);
  controls_.Show(kRssSubscribe, !mine);
  controls_.Show(kRssCancel, mine);
  // These three are visible on both tabs; UpdateToolbar decides whether they are enabled.
  for (int shown : {kRssTransSave, kRssDownload, kRssShareLink}) controls_.Show(shown, true);
}

// Picking the current tab again means going home. Otherwise tab_ changes first, because
// ShowTabButtons, UpdateBackForward and UpdateToolbar all read it.
void CRssDlg::SwitchTab(int tab) {
  if (!Ready()) return;
  if (tab == tab_) {
    GoHome();
    return;
  }
  tab_ = tab;
  ShowTabButtons();
  IRssPageView& view = *parts_.view;
  if (tab == 1) {
    SetViewChangeImages(view.PainterKind() == IRssPageView::kPainterIcon);
    view.ShowMineTab(false);
  } else if (returnToList_) {
    // returnToList_ says that the centre was last showing folders of a subscribed account. Coming
    // back then opens the centre's top level instead, and the root is entered in the bar so that
    // both agree.
    view.ClearSelection();
    view.ShowCentreTab(true);
    IRssAddrBar& bar = Bar(0);
    bar.SetCurrentFolder(kRssRootId);
    bar.SetCurrentName(kRssCentreName);
    bar.SetCurrentTag(L"");
    bar.Navigate();
    returnToList_ = false;
    curSubscribed_ = false;
  } else {
    SetViewChangeImages(view.PainterKind() == IRssPageView::kPainterIcon);
    view.ShowCentreTab(false);
  }
  // The other tab's index is 1 - tab, which holds only for tabs 0 and 1.
  Bar(1 - tab).HideAllCrumbs();
  Bar(tab).Refresh();
  UpdateBackForward();
  UpdateToolbar();
}

// The button shows what a click switches to: the list images while icons are painted.
void CRssDlg::SetViewChangeImages(bool list) {
  plat::skin::CtrlBase* button = controls_.At(kRssViewChange);
  if (button == nullptr || skin_ == nullptr) return;
  const std::wstring prefix = list ? L"ListViewChange" : L"SViewChangeBtn";
  const auto image = [this](const std::wstring& name) { return skin_->GetResource(plat::skin::DUI_RES_IMAGE, name); };
  using plat::skin::DuiState;
  // The suffix of the disabled image differs in case: list gives ListViewChange.Disable, the other
  // set SViewChangeBtn.disable.
  const std::pair<DuiState, std::wstring> states[] = {{DuiState::Normal, L".Normal"},
                                                     {DuiState::Pressed, L".Press"},
                                                     {DuiState::Hot, L".Hot"},
                                                     {DuiState::Disabled, list ? L".Disable" : L".disable"}};
  // The SetStateImage calls name a state and an image but no element, so the button's element has
  // to be selected before them.
  button->ctrl->SelectElement(button->id);
  for (const auto& [state, suffix] : states) button->ctrl->SetStateImage(state, image(prefix + suffix), plat::skin::DUI_FALSE);
}

void CRssDlg::SwitchViewMode() {
  if (!Ready() || Tiles()) return;
  const bool toList = parts_.view->PainterKind() == IRssPageView::kPainterIcon;
  parts_.view->SwitchPainter(toList ? IRssPageView::kPainterList : IRssPageView::kPainterIcon);
  // toList describes the painter just chosen, while the images depend on whether icons are painted
  // now, hence the negation.
  SetViewChangeImages(!toList);
}

// Brings the subscription flags and the current account in line with the view. It uses the view
// unchecked, so callers must have tested Ready.
void CRssDlg::RefreshSelectionState() {
  IRssPageView& view = *parts_.view;
  if (!view.IsTilePainter()) {
    if (tab_ == 0) {
      curSubscribed_ = view.ShownAccountSubscribed();
      // Kept for SwitchTab, which reads it when the user comes back to the centre.
      returnToList_ = curSubscribed_;
    }
    return;
  }
  // With no tile, several tiles or a list still loading, the earlier flags and account stay as
  // they were.
  if (view.Selected().size() != 1 || !view.IsListLoaded()) return;
  const std::optional<RssAccount> account = view.GetSelectedAccount();
  if (!account) return;
  // Each tab refreshes only its own flag; the other one keeps its last value.
  if (tab_ == 0)
    curSubscribed_ = account->subFlag == 1;
  else
    fixedSubscription_ = account->shareLev == 1;
  pubAccount_ = account->pubAccount;
  pubName_ = account->name;
}

void CRssDlg::UpdateToolbar() {
  if (!Ready()) return;
  // Must come first, since the Subscribe and Cancel buttons below depend on the flags it sets.
  RefreshSelectionState();
  IRssPageView& view = *parts_.view;
  const bool tiles = view.IsTilePainter();
  const bool selected = !view.Selected().empty();
  for (int c : {kRssSort, kRssViewChange}) controls_.Show(c, !tiles);
  for (int c : {kRssTransSave, kRssDownload}) controls_.Enable(c, !tiles && selected);
  if (tab_ == 1) {
    controls_.Enable(kRssCancel, tiles && selected && !fixedSubscription_);
  } else if (tiles) {
    controls_.Enable(kRssSubscribe, selected && !curSubscribed_);
  } else {
    // Inside an account's folders no selection is needed, as the flag then describes the shown
    // account; the button waits until loading ends.
    controls_.Enable(kRssSubscribe, !view.IsLoading() && !curSubscribed_);
  }
  controls_.Enable(kRssShareLink, !(tiles && !selected));
}

// Fills the details for exactly one selected item outside the tiles and hides them otherwise. The
// count text is empty for one item, the selected count for several, and the total when nothing is
// selected.
void CRssDlg::ShowDetails() {
  if (!Ready()) return;
  IRssPageView& view = *parts_.view;
  const std::vector<CacheItem*> items = view.Selected();
  const int details[] = {kRssFileName, kRssFileFormat, kRssFileSize, kRssFileTime, kRssPreview};
  const bool one = items.size() == 1;
  const bool showDetails = one && !view.IsTilePainter();
  for (int c : details) controls_.Show(c, showDetails);
  if (one) {
    controls_.SetText(kRssChooseCount, L"");
  } else if (!items.empty()) {
    controls_.SetText(kRssChooseCount, SelectedCountText(static_cast<int>(items.size())));
  } else if (view.IsListLoaded()) {
    controls_.SetText(kRssChooseCount, ItemCountText(static_cast<int>(view.Shown().size())));
  }
  if (showDetails) {
    const CacheItem& item = *items.front();
    const bool folder = item.IsFile != kCacheItemFile;
    controls_.SetText(kRssFileFormat, folder ? L"文件夹" : L"文件");
    controls_.SetText(kRssFileName, item.Name);
    // Folders keep this placeholder; only files have their size formatted.
    std::wstring size = L"--";
    if (!folder) FormatSizeText(item.ContentSize, &size);
    controls_.SetText(kRssFileSize, size);
    // A copy, because FormatTimeText changes the string in place.
    std::wstring time = item.UpdateTime;
    FormatTimeText(&time);
    controls_.SetText(kRssFileTime, L"修改时间:" + time);
    // The host picks the picture by the item's id, file flag and name; it keeps the picture.
    const CatalogueItem record{item.Id.c_str(), item.IsFile, item.Name.c_str()};
    plat::ui::Image* image = nullptr;
    HostCode(kHostLargeIcon, reinterpret_cast<plat::WPARAM>(&record), reinterpret_cast<plat::LPARAM>(&image));
    if (image != nullptr && !image->IsNull() && controls_.At(kRssPreview) != nullptr) {
      plat::skin::SetPictureImage(controls_.At(kRssPreview), *image);
    }
  }
  UpdateToolbar();
}

// Returns whether there is transfer activity to report: by the count while the transfer window is
// visible, otherwise by whether there is a text to show.
bool CRssDlg::UpdateTransferLine() {
  TransferSummary summary;
  // The host fills the summary through this pointer.
  HostCode(kHostTransferStatus, reinterpret_cast<plat::WPARAM>(&summary), 0);
  if (summary.transferWindow != nullptr && plat::ui::IsWindowVisible(summary.transferWindow) != 0) {
    controls_.Show(kRssTransInfo, false);
    return summary.count > 0;
  }
  // Without a transfer window the animation keeps its present visibility.
  if (summary.transferWindow != nullptr) controls_.Show(kRssDownloadAnimate, summary.downloading);
  const std::wstring text = TransferLineText(summary.count, summary.leftTime, summary.speed);
  if (text.empty()) {
    controls_.Show(kRssTransInfo, false);
    controls_.Show(kRssDownloadAnimate, false);
    return false;
  }
  controls_.SetText(kRssTransInfo, text);
  controls_.Show(kRssTransInfo, true);
  if (controls_.IsVisible(kRssDownloadAnimate)) {
    // Read after the new text is set, since the animation is placed against it. With the text at
    // 300 and a width of 16, it spans 281 to 297.
    const int textLeft = controls_.Left(kRssTransInfo);
    const int width = GetDuiRectWidth(GetDuiCtrlObject(controls_.At(kRssDownloadAnimate)));
    controls_.PlaceX(kRssDownloadAnimate, textLeft - kAnimateGap - width, textLeft - kAnimateGap);
  }
  return true;
}

void CRssDlg::UpdateTransferBadge(plat::LPARAM lParam) {
  void* manager = nullptr;
  HostCode(kHostTransferManager, 0, reinterpret_cast<plat::LPARAM>(&manager));
  // The badge shows only if the host leaves the manager pointer null and lParam is not zero.
  const bool show = manager == nullptr && lParam != 0;
  if (controls_.IsVisible(kRssTranState) != show) controls_.Show(kRssTranState, show);
}

// Reads the current tab's bar, so it has to run after each change of tab_ or of that bar's
// history.
void CRssDlg::UpdateBackForward() {
  controls_.Enable(kRssBack, Bar(tab_).CanGoBack());
  controls_.Enable(kRssForward, Bar(tab_).CanGoForward());
}
