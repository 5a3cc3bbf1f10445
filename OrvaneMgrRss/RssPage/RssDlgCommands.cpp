// The subscription page's commands: subscribe, cancel, open, download, save to the own
// cloud, share link, cancel a transfer; their questions, notices and usage data points.
#include <optional>
#include <set>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/TransferStateCode.h"
#include "Log/Log.h"
#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/FolderPickRecords.h"
#include "PlugInContract/ModuleCodes.h"
#include "PubAccTasks/CDoPubAcc.h"
#include "RssPage/CRssDlg.h"
#include "RssPage/IRssPageCache.h"
#include "RssPage/IRssPageShell.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/IRssPopups.h"
#include "RssPage/RssControls.h"
#include "RssPage/RssRoot.h"
#include "mfcctrl/View/MediaRequests.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr wchar_t kAppTitle[] = L"Tessaly管家";
constexpr int kPhotoViewMode = 3;
constexpr int kVideoSource = 2;

// The page's boxes: caption, text, buttons, icon; the first eight go through PageBox.
enum PageBoxId : int {
  kBoxSubscribed,
  kBoxConfirmCancel,
  kBoxSubscribeFirst,
  kBoxSubscribeFailed,
  kBoxCancelFailed,
  kBoxAllFailed,
  kBoxSomeFailed,
  kBoxNoLink,
};

struct BoxFace {
  const wchar_t* caption;
  const wchar_t* text;
  plat::UINT buttons;
  plat::UINT icon;
};

// PageBox indexes this table by PageBoxId, so rows and enumerators keep the same order:
// kBoxSubscribeFirst is 2 and picks the third row. The two questions, whose answer is compared
// with 1, have buttons 2; the notices have 1.
constexpr BoxFace kBoxes[] = {
    {L"提示", L"成功订阅该帐号", 1, 1},
    {L"取消订阅", L"取消订阅后你将无法即时获得资源更新通知，确定要取消吗？", 2, 16},
    {L"提示", L"你还未订阅该内容，需订阅后才能进行此操作，选择确定即可订阅", 2, 16},
    {L"提示", L"订阅操作失败。", 1, 32},
    {L"提示", L"取消订阅操作失败。", 1, 32},
    {L"提示", L"全部订阅操作失败。", 1, 32},
    {L"提示", L"部分订阅操作失败。", 1, 32},
    {L"提示", L"获取分享链接失败！", 1, 32},
};

// A failed upload counts as busy too; on the download side only waiting, running and paused do.
bool IsBusy(const CacheItem& item) {
  const std::int32_t low = LowState(item.State);
  return low == kUploadWaiting || low == kUploadFailed || low == kUploadRunning || low == kUploadPaused ||
         low == kDownloadWaiting || low == kDownloadRunning || low == kDownloadPaused;
}

}  // namespace

int CRssDlg::PageBox(int box) {
  // The answer is -1 when a box is already up or the page is disabled, and callers that test for 1
  // take it as a no. boxOpen_ matters because commands can still arrive while Box waits for its
  // answer.
  if (boxOpen_ || plat::ui::IsWindowEnabled(GetSafeHwnd()) == 0) return -1;
  const BoxFace& face = kBoxes[box];
  boxOpen_ = true;
  const int answer = shell_.Box(GetSafeHwnd(), face.text, face.caption, face.buttons, face.icon);
  boxOpen_ = false;
  if (parts_.view != nullptr) parts_.view->Focus();
  return answer;
}

void CRssDlg::DataPoint(const std::wstring& key, const std::wstring& value) {
  if (!key.empty()) shell_.Usage(account_, key, value);
}

void CRssDlg::DataPointByTab(const wchar_t* centre, const wchar_t* mine, const std::wstring& value) {
  DataPoint(tab_ == 0 ? centre : mine, value);
}

// A synchronous subscribe of one account: true when the service accepted it.
bool CRssDlg::SubscribeOne(const std::wstring& account) {
  if (parts_.cache == nullptr) return false;
  RssSubscribeResult result;
  // Both must hold: the call's 0 says only that the request went through, the result code that the
  // service accepted it.
  return parts_.cache->SubscribeSync(result, account_, {account}) == 0 && result.resultCode == L"0";
}

// Tab 1 and an account known as subscribed pass with no question. Otherwise a box asks, and a yes
// subscribes at once on this thread; a no, a box that could not open (-1) and a failed subscribe
// all give 0. The commands below only compare with 0, so 1 and 2 both let them go on.
int CRssDlg::SubscribeCheck() {
  if (tab_ == 1 || curSubscribed_) return 2;
  if (PageBox(kBoxSubscribeFirst) != 1) return 0;
  // pubAccount_ may still name another account, so the owner of the shown folder is fetched before
  // subscribing.
  parts_.view->QueryShownAccount();
  pubAccount_ = parts_.view->ShownAccount();
  if (!SubscribeOne(pubAccount_)) {
    if (!Locked()) PageBox(kBoxSubscribeFailed);
    return 0;
  }
  // The cache needs no null test here, as SubscribeOne is false without one. The flag is set
  // before the view queries the account again, so the query can pick it up.
  parts_.cache->SetSubscribeFlag(pubAccount_, 1);
  parts_.view->QueryShownAccount();
  curSubscribed_ = true;
  returnToList_ = true;
  UpdateToolbar();
  return 1;
}

void CRssDlg::OnBtnRssNow() {
  if (!Ready()) return;
  controls_.Enable(kRssSubscribe, false);
  // On the tiles the request is queued and its outcome comes later through OnAddPubaccResult;
  // inside an account's folders the call waits for the service and reports here.
  const bool tiles = parts_.view->IsTilePainter();
  if (!tiles) {
    parts_.view->QueryShownAccount();
    pubAccount_ = parts_.view->ShownAccount();
  }
  DataPoint(L"Mgr.Subscribe.OK", pubAccount_);
  if (tiles) {
    MGR_LOG(CLog::kInfo, L"CRssDlg::OnBtnRssNow", L"立即订阅：%s", pubName_.c_str());
    if (parts_.cache != nullptr) parts_.cache->ChangeSubscription(1, {pubAccount_});
  } else if (SubscribeOne(pubAccount_)) {
    curSubscribed_ = true;
    returnToList_ = true;
    parts_.cache->SetSubscribeFlag(pubAccount_, 1);
    parts_.view->QueryShownAccount();
    if (!Locked()) PageBox(kBoxSubscribed);
  } else if (!Locked()) {
    PageBox(kBoxSubscribeFailed);
  }
  UpdateToolbar();
}

// A click in my subscriptions opens the account; in the centre it subscribes. While the focused
// tile has a request in flight the click is ignored, so no second one is queued on top.
void CRssDlg::OnViewClickBook(const std::wstring& account, const RssAccountRef* target) {
  IRssPageView& view = *parts_.view;
  if (view.IsSelectedPending()) return;
  if (tab_ == 1) {
    view.ClearSelection();
    DataPoint(L"Mgr.Subscribe.Mine.Open", account);
    pubAccount_ = account;
    if (target != nullptr) {
      // Folder, name and tag are all set before Navigate, which records the three as one entry;
      // called sooner, it would pair the new folder with the old name or tag.
      Bar(1).SetCurrentFolder(target->catalogId);
      Bar(1).SetCurrentName(target->name);
      Bar(1).SetCurrentTag(account);
      Bar(1).Navigate();
      view.OpenFolder(target->catalogId, L"");
      if (!target->catalogId.empty()) view.SetAccountRead(target->catalogId);
    }
    Bar(1).Refresh();
    UpdateBackForward();
    return;
  }
  DataPoint(L"Mgr.Subscribe.OK", account);
  if (view.IsTilePainter()) {
    MGR_LOG(CLog::kInfo, L"CRssDlg::OnViewClickBook", L"立即订阅+：%s", pubName_.c_str());
    if (parts_.cache != nullptr) parts_.cache->ChangeSubscription(1, {account});
  } else if (SubscribeOne(account)) {
    parts_.cache->SetSubscribeFlag(account, 1);
  } else if (!Locked()) {
    PageBox(kBoxSubscribeFailed);
  }
  UpdateToolbar();
}

void CRssDlg::SubscribeAll() {
  if (parts_.cache == nullptr) return;
  const std::vector<std::wstring> accounts = parts_.view->CollectUnsubscribed();
  if (!accounts.empty()) {
    RssSubscribeResult result;
    int succeeded = 0;
    // Successes are counted per account. With five accounts, three of them done and a result code
    // other than "0", succeeded is 3 and the box says some failed; with none done it says all
    // failed.
    if (parts_.cache->SubscribeSync(result, account_, accounts) == 0) {
      for (const auto& [account, code] : result.entries) {
        if (!IsPubAccEntryDone(code)) continue;
        parts_.cache->SetSubscribeFlag(account, 1);
        ++succeeded;
      }
    }
    // A request that did not go through failed as a whole, whatever its result code says.
    if (result.resultCode != L"0" && !Locked()) PageBox(succeeded == 0 ? kBoxAllFailed : kBoxSomeFailed);
  }
  // Runs even when there was nothing to subscribe, so the centre turns to its full list either
  // way.
  parts_.cache->SetMore();
  parts_.cache->Refresh();
}

void CRssDlg::OnBtnCancelRss() {
  if (!Ready() || PageBox(kBoxConfirmCancel) != 1) return;
  controls_.Enable(kRssCancel, false);
  if (!parts_.view->IsTilePainter()) return;
  DataPoint(L"Mgr.Subscribe.Cancel", pubAccount_);
  MGR_LOG(CLog::kInfo, L"CRssDlg::OnBtnCancelRss", L"取消订阅：%s", pubName_.c_str());
  if (parts_.cache != nullptr) parts_.cache->ChangeSubscription(0, {pubAccount_});
}

// Takes the outcome of queued subscribes and cancels. The number of failures only decides whether
// a box appears: 1 and 5 look the same to the user.
void CRssDlg::OnAddPubaccResult(int failures, bool cancel) {
  MGR_LOG(CLog::kInfo, L"CRssDlg::OnAddPubaccResult", L"订阅错误结果[0正确]：%d", failures);
  if (failures != 0) {
    if (!Locked()) PageBox(cancel ? kBoxCancelFailed : kBoxSubscribeFailed);
  } else if (tab_ == 1 && Ready() && parts_.view->IsTilePainter()) {
    parts_.view->ClearSelection();
    if (parts_.cache != nullptr) parts_.cache->SetMore();
  }
  UpdateToolbar();
}

// Acts on a single selected item only. Account tiles and folders open without a subscription; a
// file must pass SubscribeCheck, which may ask.
void CRssDlg::Open() {
  if (!Ready()) return;
  IRssPageView& view = *parts_.view;
  std::vector<CacheItem*> items = view.Selected();
  if (items.size() != 1) return;
  CacheItem& item = *items.front();
  if (item.IsFile == kCacheItemPubAcc) {
    if (view.IsSelectedPending()) return;
    const std::optional<RssAccount> account = view.GetSelectedAccount();
    if (account) pubAccount_ = account->pubAccount;
    DataPointByTab(L"Mgr.Subscribe.Center.Open", L"Mgr.Subscribe.Mine.Open", pubAccount_);
    view.ClearSelection();
    if (tab_ == 1) view.SetOpenedRead(items);
    EnterFolder(item.Id, item.Name);
  } else if (item.IsFile == kCacheItemFolder) {
    view.ClearSelection();
    EnterFolder(item.Id, item.Name);
  } else if (item.IsFile == kCacheItemFile && SubscribeCheck() != 0) {
    OpenFile(item);
  }
  UpdateToolbar();
}

// Pictures, video and audio open in the file-manager module's viewers; other files are
// downloaded and opened.
void CRssDlg::OpenFile(CacheItem& item) {
  IRssPageView& view = *parts_.view;
  const int code = MediaOpenCode(item);
  if (code == 0) {
    // Download runs SubscribeCheck again, which answers 2 without a box on tab 1 or while
    // curSubscribed_ is set. It records its own data point, so the return skips the Browse one.
    Download(true);
    return;
  }
  if (code == modcode::kPhotoView) {
    // The position counts within Shown(), so that same list goes along. Request and list are
    // locals passed by address and last only until this method returns.
    PhotoViewRequest request{view.SelectionIndex(), view.ThumbnailDir(), view.ShownFolder(), view.ShownPath(),
                             kPhotoViewMode};
    std::vector<CacheItem*> shown = view.Shown();
    HostCode(code, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&shown));
  } else if (code == modcode::kPlayVideo) {
    VideoPlayRequest request = MakeVideoPlayRequest(item, view.ShownPath(), kVideoSource);
    HostCode(code, reinterpret_cast<plat::WPARAM>(&request), 0);
  } else {
    plat::ui::RECT rect{};
    plat::ui::GetWindowRect(viewWindow_, &rect);
    AudioPlayRequest request = MakeAudioPlayRequest(item, view.ShownPath(), rect);
    HostCode(code, reinterpret_cast<plat::WPARAM>(&request), 0);
  }
  DataPointByTab(L"Mgr.Subscribe.Center.Browse", L"Mgr.Subscribe.Mine.Browse", pubAccount_);
}

void CRssDlg::Download(bool open) {
  if (!Ready()) return;
  const std::vector<CacheItem*> items = parts_.view->Selected();
  if (items.empty()) return;
  // One busy item refuses the whole selection. This comes before SubscribeCheck, so nobody is
  // asked to subscribe for a download that is then turned down.
  for (const CacheItem* item : items) {
    if (IsBusy(*item)) {
      shell_.Box(GetSafeHwnd(), L"该文件已经加入上传下载列表", kAppTitle, 1, 32);
      return;
    }
  }
  if (SubscribeCheck() == 0) return;
  parts_.view->DownloadItems(open);
  DataPointByTab(L"Mgr.Subscribe.Center.Download", L"Mgr.Subscribe.Mine.Download", pubAccount_);
}

void CRssDlg::SaveToCloud() {
  if (!Ready() || SubscribeCheck() == 0) return;
  IRssPageView& view = *parts_.view;
  FolderPickRequest request;
  request.taskOwner = parts_.cache != nullptr ? parts_.cache->CopyOwner() : nullptr;
  request.targetId = view.ShownFolder();
  request.title = L"转存";
  // The host's copy takes the items' ids, as the service names them.
  for (const CacheItem* item : view.Selected()) {
    // Ids are sorted by kind: two files and a folder give two contentIds and one entry in
    // catalogIds. Account tiles match neither test and add nothing.
    if (item->IsFile == kCacheItemFile) request.contentIds.push_back(item->Id);
    if (item->IsFile == kCacheItemFolder) request.catalogIds.push_back(item->Id);
  }
  FolderPickResult result;
  HostCode(modcode::kChooseFolder1, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&result));
  DataPointByTab(L"Mgr.Subscribe.Center.Transave", L"Mgr.Subscribe.Mine.Transave", pubAccount_);
}

void CRssDlg::ShareLink() {
  if (!Ready()) return;
  const std::optional<RssAccount> account = parts_.view->GetCurrentAccount();
  if (!account || account->suffixUrl.empty() || account->desc.empty()) {
    PageBox(kBoxNoLink);
    return;
  }
  if (parts_.popups == nullptr || Locked()) return;
  const bool tiles = parts_.view->IsTilePainter();
  // On the tiles the pop-up gets the root id as path and the account's own name; inside an account
  // it gets the path and name of the shown folder.
  parts_.popups->ShowShareLink(GetSafeHwnd(), *account, tiles ? std::wstring(kRssRootId) : parts_.view->ShownPath(),
                               tiles ? account->name : parts_.view->ShownFolderName());
}

void CRssDlg::CancelTransfer() {
  std::vector<CacheItem*> items = parts_.view->Selected();
  if (shell_.Box(GetSafeHwnd(), L"您确定要取消选择的任务吗？", kAppTitle, 2, 16) != 1 || items.size() != 1) return;
  const CacheItem& item = *items.front();
  // The first field is 1 for a folder and 0 for anything else. Record and folder id are locals
  // handed over by address, valid only during the HostCode call.
  tagShareDelItem record{item.IsFile == kCacheItemFolder ? 1 : 0, item.Id, item.Name};
  std::wstring folder = parts_.view->ShownFolder();
  HostCode(4911, reinterpret_cast<plat::WPARAM>(&record), reinterpret_cast<plat::LPARAM>(&folder));
}
