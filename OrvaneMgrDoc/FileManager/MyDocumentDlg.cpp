/*
 * Runs the file-manager window: it attaches the skin form, sets up the view, address bar, name tip
 * and cache, then routes messages and timers. OnCreate binds the form's controls and menus, and
 * OnInitDialog builds on them in a fixed order, ending with the first listing of the root folder
 * and the start of the timers. Messages and timer ticks are offered to the specialised handlers
 * before the general cases here. The host, the view and the transfer parts may be absent, so their
 * uses are guarded by null tests.
 */
#include "FileManager/MyDocumentDlg.h"

#include "AddressBar/AddrListDlg.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/SideBarLayout.h"
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Log/Log.h"
#include "StaticTable/StaticTable.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::skin;

namespace {

constexpr plat::UINT kWmHelp = 0x0053;
const wchar_t* const kFormName = L"MyDocumentDUI";
constexpr plat::ui::RECT kViewRect{100, 100, 500, 500};
constexpr DocCtrl kDetails[] = {DocCtrl::FileName,      DocCtrl::FileFormat,      DocCtrl::FileSize,
                                DocCtrl::FileChangeTime, DocCtrl::PreviewLogo,    DocCtrl::TransInfo,
                                DocCtrl::UpLoadAnimate, DocCtrl::DownloadAnimate, DocCtrl::TranStateLogo};

// The text goes through "%s", so a percent sign in it is not read as a format.
void Step(const wchar_t* function, const wchar_t* text) { MGR_LOG(CLog::kInfo, function, L"%s", text); }

}  // namespace

// Without timers from the caller the window uses its own. The name tip is built from timers_, so
// timers_ must be declared before nameTip_ in the class.
CMyDocumentDlg::CMyDocumentDlg(const Parts& parts)
    : parts_(parts),
      timers_(parts.timers != nullptr ? *parts.timers : ownTimers_),
      addressBar_(parts.catalog),
      nameTip_(parts.skin, timers_),
      view_(parts.views != nullptr ? parts.views->MakeView() : nullptr) {
  // The transfer window needs a host; without one transfer_ stays null for the window's whole
  // life.
  if (parts.transferHost != nullptr) {
    transfer_ = std::make_unique<CTransManageUIDlg>(parts.transferEngine, *parts.transferHost, parts.transferTips);
  }
}

// The order matters: the view goes while command_ and nameTip_ still exist, because both must
// outlive it. The window itself is destroyed last, when transfer_ is already null.
CMyDocumentDlg::~CMyDocumentDlg() {
  if (transfer_ != nullptr) transfer_->Stop();
  transfer_.reset();
  view_.reset();
  nameTip_.DestroyWindow();
  DestroyWindow();
}

// A repeated call returns the existing handle. The window starts as an empty child rectangle, and
// the result is null when creation failed.
plat::HWND CMyDocumentDlg::Create(plat::HWND parent) {
  if (GetSafeHwnd() == nullptr) CreateEx(0, L"#32770", L"", plat::ui::WS_CHILD, plat::ui::RECT{}, parent);
  return GetSafeHwnd();
}

// Null also while the transfer object exists but its window has not been created yet, so callers
// need only one test.
CTransManageUIDlg* CMyDocumentDlg::TransferWindow() const {
  return transfer_ != nullptr && transfer_->GetSafeHwnd() != nullptr ? transfer_.get() : nullptr;
}

// The four handlers are asked in turn and the first to return true ends the search. The base class
// still sees a claimed message, but its answer is dropped in favour of result. Of the cases below,
// only help skips the base class, and only unknown messages return the base's own answer.
plat::LRESULT CMyDocumentDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  plat::LRESULT result = 0;
  if (OnCommandMessage(message, wParam, lParam, result) || OnItemMessage(message, wParam, lParam, result) ||
      OnNavigationMessage(message, wParam, lParam, result) || OnEventMessage(message, wParam, lParam, result)) {
    Dialog::WindowProc(message, wParam, lParam);
    return result;
  }
  switch (message) {
    case kWmHelp:
      return plat::TRUE;
    case WM_DUI_NOTIFY:
      HostCode(kHostCloseTrayMenu, 0, 0);
      result = 1;
      break;
    case plat::WM_KEYDOWN:
    case plat::WM_SYSKEYDOWN:
      PassKeyToView(message, wParam, lParam);
      break;
    // Posting instead of refreshing directly lets the current message finish before the details
    // are rebuilt.
    case WM_DOC_POST_INFO_REFRESH:
      plat::PostMessage(GetSafeHwnd(), WM_DOC_INFO_REFRESH, 0, 0);
      break;
    case WM_ADDR_LIST_CLOSED:
      addressBar_.ResetArrows();
      addressBar_.OnDropListClosed();
      break;
    case WM_DOC_SHELL_NOTIFY:
      result = 1;
      break;
    default:
      return Dialog::WindowProc(message, wParam, lParam);
  }
  Dialog::WindowProc(message, wParam, lParam);
  return result;
}

// Returning -1 makes window creation fail. That happens only for a failed base call or a missing
// form; absent controls or menus are logged and the window carries on.
int CMyDocumentDlg::OnCreate(plat::ui::CREATESTRUCT* cs) {
  if (Dialog::OnCreate(cs) == -1) return -1;
  form_ = AttachDuiForm(kFormName, GetSafeHwnd(), parts_.skin);
  if (form_ == nullptr) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnCreate", L"[DocDlg] form %s missing", kFormName);
    return -1;
  }
  // Not fatal, since DocControls skips null handles in its calls. Code that takes a handle through
  // operator[] must test it itself.
  if (const int missing = controls_.Bind(form_); missing > 0) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnCreate", L"[DocDlg] %d controls missing", missing);
  }
  if (const int missing = menus_.Load(parts_.skin); missing > 0) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::OnCreate", L"[DocDlg] %d menus missing", missing);
  }
  controls_.Show(DocCtrl::More, false);
  for (DocCtrl off : {DocCtrl::ShareLink, DocCtrl::ShareFile, DocCtrl::DownLoad, DocCtrl::More}) {
    controls_.Enable(off, false);
  }
  controls_.Enable(DocCtrl::NewFolder, true);
  controls_.Enable(DocCtrl::UpLoad, true);
  Step(L"CMyDocumentDlg::OnCreate", L"[DocDlg] OnCreate End.");
  return 0;
}

// The steps depend on each other: command_ exists before the view receives it, the view's window
// before the name tip and the cache are tied to it, and the cache before the first folder is
// entered.
plat::BOOL CMyDocumentDlg::OnInitDialog() {
  constexpr const wchar_t* kFn = L"CMyDocumentDlg::OnInitDialog";
  Step(kFn, L"[DocDlg] OnInitDialog Start.");
  Dialog::OnInitDialog();
  command_ = std::make_unique<CViewCommand>(GetSafeHwnd());
  // The transfer manager refuses every request until it is set up: set up before the view
  // takes a drop, not with the transfer window two seconds later.
  if (parts_.transferEngine != nullptr && !parts_.transferEngine->Init()) {
    MGR_LOG(CLog::kError, kFn, L"[DocDlg] transfer manager not set up");
  }
  Step(kFn, L"[DocDlg] Create ListView Start.");
  CreateListView();
  Step(kFn, L"[DocDlg] Create ListView End.");
  HideDetails();
  if (parts_.host != nullptr) parts_.host->WatchNetwork(GetSafeHwnd(), kNetworkMessage);
  for (DocCtrl off : {DocCtrl::BackAddr, DocCtrl::ForwardAddr, DocCtrl::Search}) controls_.Enable(off, false);
  location_ = lastFolder_ = MY_FILE_ID;

  controls_.Check(DocCtrl::SideBarCheck, true);
  FollowSideBar(controls_);
  if (view_ != nullptr) view_->AcceptFileDrops(true);
  categoryShown_ = false;
  controls_.Check(DocCtrl::AllFileRadio, true);

  Step(kFn, L"[DocDlg] Init DocAddrMgr Start.");
  InitAddressBar();
  Step(kFn, L"[DocDlg] Init DocAddrMgr End.");
  Step(kFn, L"[DocDlg] FileNameTipDlg Create Start.");
  CreateNameTip();
  Step(kFn, L"[DocDlg] FileNameTipDlg Create End.");
  if (view_ != nullptr) view_->StartLoading();

  Step(kFn, L"[DocDlg] InitCache Start.");
  // Cache results are sent to the view's window, so this must follow CreateListView; the handle is
  // null when there is no view.
  if (parts_.host != nullptr) parts_.host->StartCache(view_ != nullptr ? view_->Handle() : nullptr);
  Step(kFn, L"[DocDlg] InitCache End.");
  Step(kFn, L"[DocDlg] LoadSortInfo Start.");
  // Loaded before EnterFolder, so the kept sort is in place when the first listing is requested.
  if (view_ != nullptr) view_->LoadSortInfo();
  Step(kFn, L"[DocDlg] LoadSortInfo End.");
  Step(kFn, L"[DocDlg] GetCache(MY_FILE_ID) Start.");
  if (view_ != nullptr) view_->EnterFolder(MY_FILE_ID);
  Step(kFn, L"[DocDlg] GetCache(MY_FILE_ID) End.");

  if (transfer_ != nullptr) transfer_->SetActiveListener([this] { StartStatusTimer(true); });
  StartStatusTimer(false);
  // Delays are in milliseconds: the contact list is asked for after 3 s, the transfer window's
  // timer fires after 2 s.
  timers_.Set(GetSafeHwnd(), kContactsTimer, 3000);
  timers_.Set(GetSafeHwnd(), kTransferWindowTimer, 2000);
  Step(kFn, L"[DocDlg] OnInitDialog End.");
  return plat::TRUE;
}

// Either failure is logged and leaves the window running without a usable view. The command sink
// is set before Create, so it is there for anything the view does while being created.
void CMyDocumentDlg::CreateListView() {
  if (view_ == nullptr) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::CreateListView", L"[DocDlg] no file view");
    return;
  }
  view_->SetCommand(command_.get());
  const plat::HWND handle = view_->Create(GetSafeHwnd(), kViewStyle, kViewRect, kViewId);
  if (handle == nullptr) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::CreateListView", L"[DocDlg] file view not created");
    return;
  }
  // SetPlaceholderWindow takes no element id, so the holder has to be selected first for the
  // view's window to land in it.
  if (CtrlBase* holder = controls_[DocCtrl::ListViewHolder]) {
    holder->ctrl->SelectElement(holder->id);
    holder->ctrl->SetPlaceholderWindow(handle);
  }
  view_->SetOwner(GetSafeHwnd());
}

void CMyDocumentDlg::HideDetails() {
  for (DocCtrl detail : kDetails) controls_.Show(detail, false);
}

// Relies on form_, which OnCreate has attached by now. The bar starts at the same root folder that
// OnInitDialog enters in the view.
void CMyDocumentDlg::InitAddressBar() {
  addressBar_.BindControls(parts_.skin, form_);
  addressBar_.Init(GetSafeHwnd(), MY_FILE_ID);
}

// The view gets the tip only once its window exists; after a failure it simply has none.
void CMyDocumentDlg::CreateNameTip() {
  if (!nameTip_.Create(GetSafeHwnd())) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::CreateNameTip", L"[DocDlg] file name tip not created");
    return;
  }
  if (view_ != nullptr) view_->SetNameTip(&nameTip_);
}

// Sizes can arrive before OnCreate has attached the form, hence the null test. During a search or
// a category the address bar is left as it is.
void CMyDocumentDlg::OnSize(plat::UINT type, int cx, int cy) {
  Dialog::OnSize(type, cx, cy);
  if (!searching_ && !categoryShown_ && form_ != nullptr) addressBar_.OnSize();
}

// Also reached when the window is destroyed before the object is, so the transfer window is
// stopped here as well as in the destructor.
void CMyDocumentDlg::OnDestroy() {
  Dialog::OnDestroy();
  if (transfer_ != nullptr) transfer_->Stop();
}

// A timer claimed by the navigation or event handler goes no further. The cases here are
// one-shots: each is killed before its work, so a timer that the work sets again under the same id
// survives.
void CMyDocumentDlg::OnTimer(plat::UINT_PTR id) {
  if (OnNavigationTimer(id) || OnEventTimer(id)) return;
  switch (id) {
    case kMenuClosedTimer:
      KillOnce(id);
      if (view_ != nullptr) view_->SetMenuClosed(true);
      break;
    case kContactsTimer:
      KillOnce(id);
      if (parts_.host != nullptr) parts_.host->RefreshContacts();
      break;
    case kLinkCopiedTimer:
      KillOnce(id);
      if (view_ != nullptr) view_->ShowLinkCopied(false);
      break;
    case kWebPostTimer:
      KillOnce(id);
      HostCode(kHostWebPostMessage, 0, 0);
      break;
    default:
      Dialog::OnTimer(id);
      break;
  }
}

void CMyDocumentDlg::KillOnce(plat::UINT_PTR id) { timers_.Kill(GetSafeHwnd(), id); }

// Without a host the answer is 0, which callers cannot tell from a host that answered 0.
int CMyDocumentDlg::HostCode(int code, plat::WPARAM w, plat::LPARAM l) {
  return parts_.host != nullptr ? parts_.host->HostCode(code, w, l) : 0;
}

// Keys stay with the search box while it has the focus. True means only that the message was
// queued for the view, not that the view acted on it.
bool CMyDocumentDlg::PassKeyToView(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (view_ == nullptr || view_->Handle() == nullptr || controls_.HasFocus(DocCtrl::SearchEdit)) return false;
  return plat::PostMessage(view_->Handle(), message, wParam, lParam) != plat::FALSE;
}
