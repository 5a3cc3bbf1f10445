// The subscription page's navigation: back, forward, home, the address bars' requests and
// accounts that left a tab, over each tab's bar history of tagged entries.
#include "RssPage/CRssDlg.h"
#include "RssPage/IRssAddrBar.h"
#include "RssPage/IRssPageCache.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/RssControls.h"
#include "RssPage/RssRoot.h"
#include "mfcctrl/Controls/AddrListParam.h"

// An account a bar entry is tagged with is no longer in the tab's state: not unsubscribed
// in the centre, not subscribed in my subscriptions.
bool CRssDlg::AccountLeftTab(const std::wstring& tag) {
  return !tag.empty() && parts_.cache != nullptr && parts_.cache->IsSubscribeState(tag, tab_ == 0 ? 0 : 1) == 0;
}

void CRssDlg::GoBack() {
  if (!Ready()) return;
  IRssAddrBar& bar = Bar(tab_);
  if (!bar.CanGoBack()) {
    UpdateBackForward();
    UpdateToolbar();
    return;
  }
  const std::wstring before = bar.GetCurrentFolder();
  for (std::wstring tag = bar.GetBackTag(); bar.CanGoBack() && AccountLeftTab(tag); tag = bar.GetBackTag()) {
    bar.RemoveTagFromHistory(tag);
  }
  if (bar.CanGoBack() && bar.GetCurrentFolder() == before) bar.GoBack();
  ShowBarFolder(true);
}

void CRssDlg::GoForward() {
  if (!Ready()) return;
  IRssAddrBar& bar = Bar(tab_);
  if (!bar.CanGoForward()) {
    UpdateBackForward();
    UpdateToolbar();
    return;
  }
  const std::wstring tag = bar.GetForwardTag();
  if (bar.GetForwardFolder() != kRssRootId && AccountLeftTab(tag))
    bar.RemoveTagFromHistory(tag);
  else
    bar.GoForward();
  ShowBarFolder(false);
}

// The folder the bar now points at: the shown one refreshed, the root as the tab's tiles,
// any other opened.
void CRssDlg::ShowBarFolder(bool back) {
  IRssAddrBar& bar = Bar(tab_);
  IRssPageView& view = *parts_.view;
  const std::wstring folder = bar.GetCurrentFolder();
  const bool shown = folder == view.ShownFolder();
  if (back && tab_ == 0 && curSubscribed_ && (shown || folder == kRssRootId)) {
    bar.ResetHistory();
    curSubscribed_ = false;
  }
  if (shown) {
    if (parts_.cache != nullptr) parts_.cache->Refresh();
  } else if (folder == kRssRootId) {
    tab_ == 0 ? view.ShowCentreTab(true) : view.ShowMineTab(true);
  } else {
    view.OpenFolder(folder, bar.GetCurrentName());
  }
  bar.Refresh();
  UpdateBackForward();
  UpdateToolbar();
}

void CRssDlg::GoHome() {
  if (!Ready() || parts_.view->IsTilePainter()) {
    UpdateToolbar();
    return;
  }
  IRssAddrBar& bar = Bar(tab_);
  tab_ == 0 ? parts_.view->ShowCentreTab(true) : parts_.view->ShowMineTab(true);
  if (tab_ == 0 && curSubscribed_) {
    bar.ResetHistory();
    curSubscribed_ = false;
  } else {
    bar.SetCurrentFolder(kRssRootId);
    bar.SetCurrentName(RssRootName(tab_));
    bar.SetCurrentTag(L"");
    bar.Navigate();
  }
  bar.Refresh();
  UpdateBackForward();
  UpdateToolbar();
}

void CRssDlg::EnterFolder(const std::wstring& id, const std::wstring& name) {
  IRssAddrBar& bar = Bar(tab_);
  bar.SetCurrentFolder(id);
  bar.SetCurrentName(name);
  bar.SetCurrentTag(pubAccount_);
  bar.Navigate();
  UpdateBackForward();
  parts_.view->OpenFolder(id, name);
}

void CRssDlg::OnAddrSelect(const AddrListEntry& record) {
  IRssAddrBar& bar = Bar(tab_);
  if (record.id == kRssRootId && (record.name == RssRootName(0) || record.name == RssRootName(1))) {
    SwitchTab(record.name == RssRootName(0) ? 0 : 1);
  } else if (record.id == parts_.view->ShownFolder()) {
    if (parts_.cache != nullptr) parts_.cache->Refresh();
  } else if (bar.GetCurrentFolder() == record.id && bar.GetCurrentName() == record.name) {
    return;
  } else if (!record.id.empty()) {
    controls_.Enable(kRssSubscribe, false);
    bar.SetCurrentFolder(record.id);
    bar.SetCurrentName(record.name);
    bar.SetCurrentTag(record.fourth);
    bar.Navigate();
    parts_.view->OpenFolder(record.id, record.name);
    pubAccount_ = record.fourth;
    if (tab_ == 1 && record.third == kRssRootId) parts_.view->SetAccountRead(record.id);
    bar.Refresh();
    UpdateBackForward();
  }
  UpdateToolbar();
}

// An account that left a tab leaves that tab's history at once, also while the tab shows its
// top level; when the current tab shows the account's folders, the page goes home.
void CRssDlg::OnAccountGone(const RssGoneRecord& record) {
  if (record.kind != kAccountGoneKind || record.id.empty() || (record.tab != 0 && record.tab != 1)) return;
  IRssAddrBar& bar = Bar(record.tab);
  const bool shown = record.tab == tab_ && bar.GetCurrentTag() == record.id;
  bar.RemoveTagFromHistory(record.id);
  if (record.tab != tab_) return;
  UpdateBackForward();
  if (shown) GoHome();
}
