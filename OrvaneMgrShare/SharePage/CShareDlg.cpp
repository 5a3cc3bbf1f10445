/*
 * Builds the share page's window and wires its parts together: skinned form, share view, one
 * address bar per tab, name tip and the two caches. Create stores the session and makes the view
 * before the window exists, OnCreate binds the form's controls, and OnInitDialog places the view,
 * sets up the bars and starts the caches. The order matters because the caches need the view's
 * window to post to, and the first folder is opened after both are initialised. A repeating timer
 * drives the transfer line and ends itself when there is nothing to show.
 */
#include "SharePage/CShareDlg.h"

#include "Log/Log.h"
#include "PlugInContract/IApplication.h"
#include "ShareCache/CShareCacheManager.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "mfcctrl/View/CViewCommand.h"
#include "plat/skin/IDUIControlBase.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr wchar_t kFormName[] = L"ShareDUI";
constexpr plat::UINT_PTR kTransferTimer = 119;
constexpr plat::UINT kTransferTimerMs = 1000;
constexpr plat::DWORD kViewStyle = plat::ui::WS_CHILD | plat::ui::WS_VISIBLE | 0x02000000u;  // WS_CLIPCHILDREN
constexpr int kHostDropList = 1264;

void Step(const wchar_t* function, const wchar_t* text) { MGR_LOG(CLog::kInfo, function, L"%s", text); }

}  // namespace

CShareDlg::CShareDlg(const Parts& parts)
    : parts_(parts),
      timers_(parts.timers != nullptr ? *parts.timers : ownTimers_),
      receivedFolder_(CDataManager::kRootId),
      sentFolder_(CDataManager::kRootId) {}

CShareDlg::~CShareDlg() { Close(); }

void CShareDlg::Close() {
  // The timer is killed while the window handle is still valid.
  if (GetSafeHwnd() != nullptr) timers_.Kill(GetSafeHwnd(), kTransferTimer);
  // The view goes before the name tip because it was given a plain pointer to it in CreateView.
  view_.reset();
  if (nameTip_ != nullptr) nameTip_->DestroyWindow();
  nameTip_.reset();
  DestroyWindow();
}

plat::HWND CShareDlg::Create(plat::HWND parent, const ShareSession& session) {
  // A second call returns the existing window and ignores the session passed with it.
  if (GetSafeHwnd() != nullptr) return GetSafeHwnd();
  // CreateEx leads into OnCreate, which reads session_, so the session has to be stored first.
  // CreateView uses view_ and nameTip_ without a null test and relies on both being made here.
  session_ = session;
  ShareViewSetup setup;
  setup.base.labelSkin = session.skin;
  setup.received = parts_.received;
  setup.sent = parts_.sent;
  setup.app = session.host;
  view_ = std::make_unique<CSViewControl>(setup);
  nameTip_ = std::make_unique<CFileNameTipDlg>(session.skin, timers_);
  CreateEx(0, L"#32770", L"", plat::ui::WS_CHILD, plat::ui::RECT{}, parent);
  return GetSafeHwnd();
}

plat::HWND CShareDlg::Window() const { return GetSafeHwnd(); }

bool CShareDlg::Visible() const { return GetSafeHwnd() != nullptr && plat::ui::IsWindowVisible(GetSafeHwnd()) != 0; }

int CShareDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  // Returning -1 aborts the window's creation. A missing skin or form returns 0 instead: the
  // window is still created, with form_ left null, which OnSize checks before it touches the bars.
  if (Dialog::OnCreate(cs) == -1) return -1;
  if (session_.skin == nullptr) return 0;
  form_ = AttachDuiForm(kFormName, GetSafeHwnd(), session_.skin);
  if (form_ == nullptr) {
    MGR_LOG(CLog::kError, L"CShareDlg::OnCreate", L"[Share] form %s missing", kFormName);
    return 0;
  }
  // Missing controls are counted and logged, and set-up goes on.
  if (const int missing = controls_.Bind(form_); missing > 0) {
    MGR_LOG(CLog::kError, L"CShareDlg::OnCreate", L"[Share] %d controls missing", missing);
  }
  // Matches the initial tab_ of 0. The new-share badges start hidden, as no count has arrived yet.
  controls_.Check(ShareCtrl::ReceiveRadio, true);
  controls_.Show(ShareCtrl::NewRecNum, false);
  controls_.Show(ShareCtrl::NewRecDoubleNum, false);
  receivedBar_.BindControls(session_.skin, form_);
  sentBar_.BindControls(session_.skin, form_);
  Step(L"CShareDlg::OnCreate", L"[Share] OnCreate End.");
  return 0;
}

plat::BOOL CShareDlg::OnInitDialog() {
  constexpr const wchar_t* kFn = L"CShareDlg::OnInitDialog";
  Step(kFn, L"[Share] OnInitDialog Start.");
  Dialog::OnInitDialog();
  // Comes first because ShowViewModeButton depends on the view's painting and InitShareCache
  // passes the view's window to the caches.
  CreateView();
  ShowViewModeButton();
  for (ShareCtrl hidden : {ShareCtrl::FileName, ShareCtrl::FileFormat, ShareCtrl::FileSize, ShareCtrl::FileChangeTime,
                           ShareCtrl::PreviewLogo, ShareCtrl::TransInfo, ShareCtrl::TranStateLogo}) {
    controls_.Show(hidden, false);
  }
  controls_.Enable(ShareCtrl::BackAddr, false);
  controls_.Enable(ShareCtrl::ForwardAddr, false);
  InitBars();
  downloadLeft_ = controls_.Left(ShareCtrl::DownLoad);
  saveLeft_ = controls_.Left(ShareCtrl::ChangeToSave);
  StartTransferTimer();
  Step(L"CShareDlg::InitShareCache", L"[Share] InitShareCache Start.");
  InitShareCache();
  Step(L"CShareDlg::InitShareCache", L"[Share] InitShareCache End.");
  Step(kFn, L"[Share] OnInitDialog End.");
  return plat::TRUE;
}

void CShareDlg::CreateView() {
  command_ = std::make_unique<CViewCommand>(GetSafeHwnd());
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&view_->ListPainter()), static_cast<CDrawBase*>(&view_->IconPainter())}) {
    // Both painters keep a plain pointer to the same sink, so command_ has to exist before this
    // loop.
    painter->SetCommandSink(command_.get());
  }
  const plat::ui::RECT empty{};
  // On failure the rest is skipped: the form gets no placeholder window, the caches are not
  // attached and no name tip is made.
  if (!view_->CreateEx(0, L"ShareViewControl", L"", kViewStyle, empty, GetSafeHwnd())) {
    MGR_LOG(CLog::kError, L"CShareDlg::CreateView", L"[Share] share view not created");
    return;
  }
  if (CtrlBase* holder = controls_[ShareCtrl::ListViewHolder]) {
    // The element is selected by id first because SetPlaceholderWindow takes no id of its own.
    holder->ctrl->SelectElement(holder->id);
    holder->ctrl->SetPlaceholderWindow(view_->GetSafeHwnd());
  }
  view_->AttachCaches(GetSafeHwnd());
  if (nameTip_->Create(GetSafeHwnd())) view_->SetNameTip(nameTip_.get());
}

void CShareDlg::InitBars() {
  // Both bars share these callbacks, and both callbacks ask the received cache. The sent cache
  // serves its root alone, so it has no deeper path to resolve.
  const auto paths = [this](const std::wstring& id) {
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    std::vector<CachePathPair> items;
    if (parts_.received != nullptr) parts_.received->GetPathItems(id, items);
    for (const CachePathPair& item : items) pairs.emplace_back(item.Id, item.Name);
    return pairs;
  };
  const auto children = [this](const std::wstring& id) {
    std::vector<CAddrBar::Pair> pairs;
    std::vector<CacheChildEntry> items;
    // A zero result, like a missing cache, gives an empty list of children.
    if (parts_.received != nullptr && parts_.received->GetChildName(id, items) != 0) {
      for (const CacheChildEntry& item : items) pairs.emplace_back(item.Id, item.Name);
    }
    return pairs;
  };
  const auto dropList = [this](tagAddrListParam& request) {
    // The request is passed by address in a direct call, so the host has to fill it before
    // returning; the pointer must not be kept.
    HostCode(kHostDropList, reinterpret_cast<plat::WPARAM>(&request), 0);
  };
  sentBar_.Init(GetSafeHwnd(), CDataManager::kRootId, L"发出的共享", 1, paths, children, dropList);
  receivedBar_.Init(GetSafeHwnd(), CDataManager::kRootId, L"收到的共享", 0, paths, children, dropList);
  // The received tab is shown first, so the sent bar's crumbs are hidden and the received bar
  // alone is refreshed.
  sentBar_.HideAllCrumbs();
  receivedBar_.Refresh();
}

void CShareDlg::InitShareCache() {
  constexpr const wchar_t* kFn = L"CShareDlg::InitShareCache";
  // Both caches post to this one window; the cache type in the low word of WM_SHARE_NEW_COUNT
  // tells them apart.
  const plat::HWND view = view_->GetSafeHwnd();
  Step(kFn, L"[Share] ShareMgr InitCache Start.");
  if (parts_.received != nullptr) parts_.received->InitCache(view, session_.prefix, session_.account);
  Step(kFn, L"[Share] ShareMgr InitCache End.");
  Step(kFn, L"[Share] MyShare InitCache Start.");
  if (parts_.sent != nullptr) parts_.sent->InitCache(view, session_.prefix, session_.account);
  Step(kFn, L"[Share] MyShare InitCache End.");
  Step(kFn, L"[Share] StartLoading Start.");
  view_->StartLoading();
  Step(kFn, L"[Share] StartLoading End.");
  Step(kFn, L"[Share] GetCache(MY_FILE_ID) Start.");
  // The sort is set before the folder is opened, so the first listing already arrives in that
  // order. Just the received root is opened here.
  view_->ApplyInitialSort();
  view_->OpenTabFolder(0, CDataManager::kRootId);
  Step(kFn, L"[Share] GetCache(MY_FILE_ID) End.");
}

void CShareDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  // The bar of the active tab alone is laid out again.
  if (form_ != nullptr) Bar(tab_).OnSize();
}

void CShareDlg::OnTimer(plat::UINT_PTR id) {
  if (id == kTransferTimer) {
    if (!UpdateTransferLine()) {
      timers_.Kill(GetSafeHwnd(), kTransferTimer);
      // Clearing the flag lets StartTransferTimer set the timer again when transfers resume; left
      // true, later starts would return at once.
      transferTimerOn_ = false;
    }
    return;
  }
  Dialog::OnTimer(id);
}

void CShareDlg::StartTransferTimer() {
  // The flag makes repeated starts harmless: while the timer runs, another call neither adds one
  // nor restarts the current 1000 ms interval.
  if (transferTimerOn_ || GetSafeHwnd() == nullptr) return;
  transferTimerOn_ = true;
  timers_.Set(GetSafeHwnd(), kTransferTimer, kTransferTimerMs);
}

void CShareDlg::RefreshShown() {
  if (view_ != nullptr) view_->CurrentData().Cache()->SetRefresh();
}

void CShareDlg::SetDropWindow(plat::HWND window) { dropWindow_ = window; }

void CShareDlg::ShowPage() {
  plat::ui::ShowWindow(GetSafeHwnd(), plat::ui::SW_SHOW);
  UpdateToolbar();
  // Posted, not sent, so the page handles it after this call has returned.
  plat::PostMessage(GetSafeHwnd(), WM_SHARE_VIEW_RELOADED, 0, 0);
}

int CShareDlg::HostCode(int code, plat::WPARAM w, plat::LPARAM l) {
  // Without a host the answer is 0, which Locked reads as not locked.
  return session_.host != nullptr ? session_.host->CustomMessage(code, w, l) : 0;
}

bool CShareDlg::Locked() { return HostCode(1254, 0, 0) != 0; }
