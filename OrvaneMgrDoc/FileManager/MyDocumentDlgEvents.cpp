/*
 * Turns window messages, timer ticks and numbered host codes into actions on the document page:
 * network state, transfer status, the transfer manager window, dropped files, web tasks and
 * downloads waiting to be opened. OnEventMessage, OnEventTimer and OnHostCode are switches that
 * tell the caller whether the message, timer or code was known. Some host codes only post a
 * message back to the page, so their work runs later from the message loop. One repeating timer
 * drives UpdateTransferInfo and SendTransferSummary; statusTimerOn_ keeps it from being set twice,
 * and it ends once StatusIdle holds. The suspended flag on transfer_ overrides the transfer count
 * wherever the status is displayed.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Cache/Transfer/TransferEntries.h"
#include "FileManager/DocWindowMessages.h"
#include "FileManager/DropChecks.h"
#include "FileManager/MyDocumentDlg.h"
#include "FileManager/TransferStatus.h"
#include "Log/Log.h"
#include "PlugInContract/DropRecord.h"
#include "PlugInContract/LoginRecords.h"
#include "PlugInContract/MediaRecords.h"
#include "PlugInContract/ModuleCodes.h"
#include "PlugInContract/ModuleRecords.h"
#include "StaticTable/StaticTable.h"
#include "Transport/TransferWindow/CTransManageUIDlg.h"
#include "Transport/TransferWindow/ITransferWindowEngine.h"
#include "Transport/TransferWindow/PauseAllState.h"
#include "Transport/TransportManager/ReturnFileInfo.h"
#include "Untils/Clipboard.h"
#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/DragDrop/FileListData.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using plat::LPARAM;
using plat::WPARAM;

namespace {

// Must differ from the other ids in OnEventTimer, which tells the timers apart by id alone.
constexpr plat::UINT_PTR kRefreshTimer = 1100;
// The log-in object's report that the token can no longer be renewed, and the notice's texts.
constexpr int kSignInGone = -10005;
constexpr wchar_t kSignInGoneText[] = L"登录已超时，请重新登录";
constexpr wchar_t kNetBreakText[] = L"网络连接已断开，请检查网络设置";
// Two seconds pass between a request through RefreshLater and the new listing.
constexpr plat::UINT kRefreshDelayMs = 2000;
// Also the retry step: the tick repeats every 100 ms until the transfer manager window exists.
constexpr plat::UINT kShowTransferStepMs = 100;
constexpr int kShowOutLinks = 6;
constexpr plat::UINT kDropNoticeButtons = 1;
constexpr plat::UINT kDropQuestionButtons = 2;
constexpr plat::UINT kIconRefused = 0x10;
constexpr plat::UINT kIconHidden = 0x20;
const wchar_t* const kDataPointTransferShown = L"30300160";

// Host codes the module hands to the window.
enum HostCodeId : int {
  kCurrentFolderName = 1095,
  kMouseWheel = 1119,
  kLocateItem = 1142,
  kTransferShown = 1152,
  kPauseAllState = 1153,
  kPauseOrStartAll = 1154,
  kPlayVideo = modcode::kPlayVideo,
  kPlayAudio = modcode::kPlayAudio,
  kShowErrorCode = 1234,
  kDroppedOnFloat = 1296,
  kUploadToRoot = 2821,
  kSearchView = 2822,
  kShowTransfer = 4909,
  kTransferStatus = 4910,
  kEnterFolder = 4912,
  kShareDialog = 4913,
  kPhotoView = modcode::kPhotoView,
  kRepaintPhotoView = 4931,
  kChooseFolder = 4981,
  kTransferBadge = 4993,
  kShowView = 1233,
};

// The w value that OnHostCode requires with kDroppedOnFloat; with another value the code is still
// answered with 1, but nothing is uploaded.
constexpr int kDroppedKind = 1;
// The w value that makes kSearchView leave the current folder.
constexpr int kSearchViewKind = 3;
constexpr int kStatusGap = 6;  // between the buttons and the animations, and after a text

template <class T>
T* As(WPARAM value) {
  // Messages and host codes carry pointers as plain integers, and this cast checks nothing: T has
  // to be the type the sender really passed. Zero becomes null, which the callers test for.
  return reinterpret_cast<T*>(value);
}

// The skin library and the window API have separate rectangle types; InvalidateRect needs the
// latter.
plat::ui::RECT ToRect(const plat::skin::DuiRect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Strips repeated separators as well, so "D:/Files//" becomes "D:/Files". The size test keeps a
// lone "/" from turning into an empty path.
std::wstring WithoutTrailingSeparator(std::wstring folder) {
  while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  return folder;
}

// Tests the last path segment only, so a folder whose name contains the stem does not make the
// files inside it count as staged. The stem may stand anywhere in the file name.
bool IsStagedFile(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"/\\");
  const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  return name.find(CStagedFiles::kStem) != std::wstring::npos;
}

}  // namespace

bool CMyDocumentDlg::OnEventMessage(plat::UINT message, WPARAM wParam, LPARAM lParam, plat::LRESULT& result) {
  // Cleared up front so that the cases without a reply of their own answer 0; WM_WEB_TASK is the
  // one that sets it.
  result = 0;
  switch (message) {
    case WM_DOC_NET_STATE:
      OnNetStateChange(wParam);
      return true;
    case WM_DOC_REFRESH_LATER:
      RefreshLater();
      return true;
    case WM_DOC_ADDR_REFRESH:
      // While a category is shown, or before the form exists, the request is swallowed but still
      // counts as handled.
      if (!categoryShown_ && form_ != nullptr) addressBar_.Refresh();
      return true;
    case WM_DOC_SHOW_OUTLINKS:
      SwitchCategory(kShowOutLinks);
      return true;
    case WM_DOC_PLAY_VIDEO:
    case WM_DOC_PLAY_AUDIO:
    case WM_DOC_VIDEO_STATE:
    case WM_DOC_AUDIO_STATE:
      // One null check serves the four player messages; without dialogs they count as handled and
      // do nothing.
      if (parts_.dialogs == nullptr) return true;
      if (message == WM_DOC_PLAY_VIDEO) parts_.dialogs->PlayVideo(wParam);
      if (message == WM_DOC_PLAY_AUDIO) parts_.dialogs->PlayAudio(wParam);
      if (message == WM_DOC_VIDEO_STATE) parts_.dialogs->ShowVideoState(wParam);
      if (message == WM_DOC_AUDIO_STATE) parts_.dialogs->ShowAudioState(wParam);
      return true;
    case WM_DOC_ENTER_FOLDER:
      OnEnterFolder(wParam);
      return true;
    case WM_DOC_RETURN_FILES:
      OnReturnFiles(lParam);
      return true;
    case WM_DOC_PENDING_OPEN:
      OnPendingOpen(wParam);
      return true;
    case WM_DOC_HIDE_ANIMATE:
      HideAnimations();
      return true;
    case WM_DOC_TRANSFER_BADGE:
      OnTransferBadge(lParam);
      return true;
    case WM_DOC_SHOW_REQUEST:
      // The window is not shown directly because it may not have been made yet; the timer waits
      // for it.
      timers_.Set(GetSafeHwnd(), kShowTransferTimer, kShowTransferStepMs);
      return true;
    case WM_WEB_TASK:
      result = OnWebTask(wParam);
      return true;
    default:
      return false;
  }
}

bool CMyDocumentDlg::OnEventTimer(plat::UINT_PTR id) {
  switch (id) {
    case kTransferStatusTimer:
      // The display is brought up to date before the idle test, because StatusIdle looks at
      // whether the animations are still visible. The last round therefore hides them, sends a
      // final summary and only then stops the timer.
      UpdateTransferInfo();
      SendTransferSummary();
      if (StatusIdle()) {
        KillOnce(id);
        // Without this reset StartStatusTimer would return early from now on and the status would
        // never be updated again.
        statusTimerOn_ = false;
      }
      return true;
    case kRefreshTimer:
      // The timer repeats by nature; killing it here makes the refresh happen once per request.
      KillOnce(id);
      if (parts_.cache != nullptr) parts_.cache->RefreshCurrent();
      if (parts_.host != nullptr) parts_.host->RefreshSpaceStatus();
      return true;
    case kShowTransferTimer:
      // Leaves the timer running on purpose, so the next tick tries again. If the window appears
      // 250 ms after the request, the third tick shows it.
      if (TransferWindow() == nullptr) return true;
      KillOnce(id);
      ShowTransferWindow(1);
      if (parts_.host != nullptr) parts_.host->QueueWebTasks();
      return true;
    case kTransferWindowTimer:
      // Killed before the creation, so that one setting of the timer leads to one attempt, whether
      // or not it succeeds.
      KillOnce(id);
      CreateTransferWindow();
      return true;
    default:
      return false;
  }
}

// The log-in object's report, its result the network-broken flag (0: signed in again):
// broken keeps the transfer status hidden and shows the notice, which says whether the
// network broke or the sign-in is no longer taken; back again clears both, lists the folder
// again and takes up the transfers that failed for want of the service or of the sign-in.
void CMyDocumentDlg::OnNetStateChange(WPARAM reply) {
  // The record is only read and is not freed here, so it must stay valid until this method
  // returns.
  const auto* report = As<const LoginReply>(reply);
  if (report == nullptr) return;
  const bool broken = report->nResult != 0;
  // Set before the status is touched, since StatusIdle, UpdateTransferInfo and GetTransferSummary
  // all consult this flag.
  if (transfer_ != nullptr) transfer_->SetSuspended(broken);
  if (broken) {
    // Any result other than 0 and -10005 gets the network text. When the connection is back the
    // old text stays in the control, which is hidden below.
    const bool signInGone = report->nResult == kSignInGone;
    SetDuiCtrlText(signInGone ? kSignInGoneText : kNetBreakText, true, controls_[DocCtrl::NetBreak]);
  }
  controls_.Show(DocCtrl::NetBreak, broken);
  controls_.Show(DocCtrl::NetBreakLogo, broken);
  if (broken) {
    HideTransferStatus();
  } else {
    if (parts_.cache != nullptr) parts_.cache->RefreshCurrent();
    if (parts_.transferEngine != nullptr) parts_.transferEngine->RetryUnansweredItems();
  }
  HostCode(kHostNetworkState, broken ? 1 : 0, 0);
  // Needed in the broken state too: the next tick sends the host a summary with networkBroken set,
  // then finds StatusIdle true because of the suspension and stops after that single round.
  StartStatusTimer(true);
}

// May be called at any time: a running timer is left alone, and without a window the flag stays
// false so that a later call can still start it. The pages are told only by a call that really
// starts the timer.
void CMyDocumentDlg::StartStatusTimer(bool tellPages) {
  if (statusTimerOn_ || GetSafeHwnd() == nullptr) return;
  statusTimerOn_ = true;
  timers_.Set(GetSafeHwnd(), kTransferStatusTimer, kTransferStatusMs);
  if (tellPages) HostCode(modcode::kTransfersActive, 0, 0);
}

bool CMyDocumentDlg::StatusIdle() const {
  // A suspended page counts as idle even with transfers left, because UpdateTransferInfo keeps
  // everything hidden then. Otherwise the count must be 0 and both animations must be gone.
  if (transfer_ != nullptr && transfer_->Suspended()) return true;
  return TransferCount() == 0 && !controls_.IsVisible(DocCtrl::UpLoadAnimate) &&
         !controls_.IsVisible(DocCtrl::DownloadAnimate);
}

void CMyDocumentDlg::OnEnterFolder(WPARAM text) {
  // Takes ownership of the posted string, which is freed on each way out. A null record means that
  // no folder was named, and a delayed refresh of the current one is done instead.
  const std::unique_ptr<std::wstring> folder = plat::AdoptRecord<std::wstring>(text);
  if (folder == nullptr) return RefreshLater();
  if (parts_.cache != nullptr) parts_.cache->EnterFolder(*folder);
}

void CMyDocumentDlg::RefreshLater() { timers_.Set(GetSafeHwnd(), kRefreshTimer, kRefreshDelayMs); }

// The first finished download that a pending open waits for is started or handed back.
void CMyDocumentDlg::OnReturnFiles(LPARAM list) {
  // The posted list belongs to this method from here on and is freed on return.
  const std::unique_ptr<std::vector<TransferNotification>> finished(
      reinterpret_cast<std::vector<TransferNotification>*>(list));
  if (finished == nullptr) return;
  for (const TransferNotification& file : *finished) {
    const auto pending = std::find_if(pendingOpens_.begin(), pendingOpens_.end(),
                                      [&](const PendingOpen& open) { return open.id == file.Id; });
    // Finished downloads that nobody waits to open are passed over; the search goes on with the
    // next one in the list.
    if (pending == pendingOpens_.end()) continue;
    // Copied because erase destroys the entry and invalidates the iterator, while its folder and
    // ids are still needed below.
    const PendingOpen open = *pending;
    pendingOpens_.erase(pending);
    if (parts_.host == nullptr) return;
    if (open.action == PendingOpen::kStartFile) {
      // The folder comes from the remembered open, the name from the finished transfer.
      parts_.host->RunFile(open.folder + L"/" + file.Name);
    } else {
      ReturnFileInfo info;
      info.fileId = open.id;
      info.folderId = open.parentId;
      info.fileName = file.Name;
      info.localFolder = open.folder;
      info.shareId = open.extra;
      parts_.host->AddReturnFile(info);
    }
    return;
  }
}

void CMyDocumentDlg::OnPendingOpen(WPARAM record) {
  // Stored as a copy, so the sender keeps its own record. OnReturnFiles takes the entry out again
  // when a download with the same id finishes.
  if (const auto* open = As<const PendingOpen>(record)) pendingOpens_.push_back(*open);
}

// The transfers-finished badge: hidden while transfers run or when the host says 0.
void CMyDocumentDlg::OnTransferBadge(LPARAM value) {
  const bool hide = TransferCount() > 0 || value == 0;
  // Visible being equal to hide means the badge is in the wrong state: shown but to be hidden, or
  // hidden but to be shown. In the other two cases it is left alone.
  if (controls_.IsVisible(DocCtrl::TranStateLogo) == hide) controls_.Show(DocCtrl::TranStateLogo, !hide);
}

// The text is the host's new[] text; it is freed whether or not a folder was chosen. Only a
// download asks for a folder: a web log-in's text comes here too.
plat::LRESULT CMyDocumentDlg::OnWebTask(WPARAM text) {
  const std::unique_ptr<const wchar_t[]> task(As<const wchar_t>(text));
  // 0 is the reply for a missing text only; a task that is dropped further down still answers 1.
  if (task == nullptr) return 0;
  if (parts_.host == nullptr || !parts_.host->IsWebDownload(task.get())) {
    MGR_LOG(CLog::kInfo, L"CMyDocumentDlg::OnWebTask", L"[DocDlg] web task without a download");
    return 1;
  }
  // Starts at 0, so a host that does not answer the code counts as no folder chosen. Both locals
  // are passed by address, so they must be filled in before HostCode returns.
  int ok = 0;
  std::wstring folder;
  HostCode(kHostChooseFolder, reinterpret_cast<WPARAM>(&ok), reinterpret_cast<LPARAM>(&folder));
  if (ok != 1 || folder.empty()) {
    MGR_LOG(CLog::kInfo, L"CMyDocumentDlg::OnWebTask", L"[DocDlg] web task dropped: no download folder");
    return 1;
  }
  if (parts_.host != nullptr) parts_.host->HandleWebTask(folder, task.get());
  return 1;
}

// A stored folder wins, and the user is asked only when there is none. On failure ok is 0 and the
// caller's folder text is left as it was.
void CMyDocumentDlg::ChooseDownloadFolder(std::wstring& folder, plat::HWND parent, int& ok) {
  ok = 0;
  if (parts_.host == nullptr) return;
  std::wstring chosen;
  if (!parts_.host->StoredDownloadFolder(chosen) || chosen.empty()) {
    // Drops whatever the failed lookup may have written, so the picker starts with an empty text.
    chosen.clear();
    if (!parts_.host->PickDownloadFolder(parent, chosen) || chosen.empty()) return;
  }
  folder = WithoutTrailingSeparator(chosen);
  ok = 1;
}

// Paths the floating window refused: the first refused or hidden path is told about, once
// per drop (the module's one box at a time); the paths that pass go into the root folder,
// after a hidden one only when the user skips it.
void CMyDocumentDlg::OnDropFiles(LPARAM files) {
  const auto* dropped = reinterpret_cast<const DroppedFiles*>(files);
  if (dropped == nullptr) return;
  std::vector<std::wstring> passed;
  bool told = false;
  // Only the answer about a hidden path can turn this off. With a.txt, a hidden file and b.txt,
  // answering 1 uploads a.txt and b.txt, and another answer uploads nothing. A refused path merely
  // drops out while the others still go.
  bool upload = true;
  for (const std::wstring& path : dropped->paths) {
    // Tested before the hidden check, so a path that is both refused and hidden gets the refusal
    // notice and not the question.
    const bool refused = !IsUploadablePath(path) || IsVirtualDownloadPath(path);
    if (!refused && !IsHiddenPath(path)) {
      passed.push_back(path);
      continue;
    }
    // Later refused or hidden paths are left out without a word.
    if (told) continue;
    told = true;
    if (refused) {
      AskUser(L"不支持该类型上传", kDropNoticeButtons, kIconRefused);
    } else {
      upload = AskSkipHidden();
    }
  }
  if (upload) UploadToRoot(passed);
}

bool CMyDocumentDlg::AskSkipHidden() {
  // AskUser gives -1 when it cannot show a box; that is not 1, so the upload is then called off
  // just as if the user had declined.
  return AskUser(L"所选文件包含隐藏的文件，是否忽略该文件，并继续上传？", kDropQuestionButtons, kIconHidden) == 1;
}

void CMyDocumentDlg::ReleaseClipboard() {
  // Clears the clipboard only when it holds a staged file, so that other things the user copied
  // are kept.
  if (IsStagedFile(Untils::GetClipboardInfo(GetSafeHwnd()))) FileListData::EmptyClipboard();
  if (TransferWindow() != nullptr) transfer_->Stop();
}

void CMyDocumentDlg::ForwardMouseWheel(WPARAM w, LPARAM l) {
  const plat::HWND view = view_ != nullptr ? view_->Handle() : nullptr;
  // Sent, not posted, so the view has dealt with the wheel before the host code is answered. A
  // hidden view gets nothing.
  if (view != nullptr && plat::ui::IsWindowVisible(view)) plat::SendMessage(view, plat::WM_MOUSEWHEEL, w, l);
}

std::wstring CMyDocumentDlg::GetCurrentFolderName() const { return addressBar_.GetLastSegment().second; }

// Answers 1 for a known code even when its pointers are null and nothing was done, and 0 for an
// unknown one. What w and l mean depends on the code; records passed in them are not freed here.
int CMyDocumentDlg::OnHostCode(int code, WPARAM w, LPARAM l) {
  switch (code) {
    case kCurrentFolderName:
      if (auto* name = As<std::wstring>(w)) *name = GetCurrentFolderName();
      return 1;
    case kMouseWheel:
      ForwardMouseWheel(w, l);
      return 1;
    case kLocateItem:
      if (w != 0 && l != 0) LocateItem(As<const wchar_t>(w), reinterpret_cast<const wchar_t*>(l));
      return 1;
    case kTransferShown:  // w: show (non-zero) or hide, l: the menu kind
      if (parts_.host != nullptr) parts_.host->SetDataPoint(kDataPointTransferShown, l == 1 ? L"3" : L"2");
      ShowTransferWindow(w != 0 ? 1 : 0);
      return 1;
    case kShowTransfer:
      // Here w points to the show value, while kTransferShown carries the value itself in w.
      // Confusing the two would dereference a small number.
      if (const auto* show = As<const int>(w)) ShowTransferWindow(*show);
      return 1;
    case kPauseAllState:  // l: {all paused, pause or start enabled}
      // The caller has to provide room for two ints.
      if (auto* values = reinterpret_cast<int*>(l)) {
        const PauseAllState state = TransfersPauseState();
        values[0] = state.allPaused ? 1 : 0;
        values[1] = state.enabled ? 1 : 0;
      }
      return 1;
    case kPauseOrStartAll:
      PauseOrStartAllTransfers();
      return 1;
    case kPlayVideo:
      if (const auto* video = As<const VideoPlayRequest>(w); video != nullptr && parts_.dialogs != nullptr) {
        parts_.dialogs->PlayVideoItem(*video);
      }
      return 1;
    case kPlayAudio:
      if (const auto* audio = As<const AudioPlayRequest>(w); audio != nullptr && parts_.dialogs != nullptr) {
        parts_.dialogs->PlayMediaItem(audio->contentId, audio->idPath, audio->anchor);
      }
      return 1;
    case kShowErrorCode:
      ShowError(static_cast<int>(w), std::wstring());
      return 1;
    case kDroppedOnFloat:
      if (w == kDroppedKind) OnDropFiles(l);
      return 1;
    case kUploadToRoot:
      if (const auto* dropped = reinterpret_cast<const DroppedFiles*>(l)) UploadToRoot(dropped->paths);
      return 1;
    case kShareDialog:
      if (const auto* item = As<const CacheItem>(w)) ShowShareDialog(*item);
      return 1;
    case kPhotoView:
      ShowPhotoView(w, l);
      return 1;
    case kRepaintPhotoView:
      // The null check matters: on Windows, InvalidateRect with a null window redraws every
      // window.
      if (const plat::HWND photo = parts_.dialogs != nullptr ? parts_.dialogs->PhotoViewWindow() : nullptr) {
        plat::ui::InvalidateRect(photo, nullptr, plat::TRUE);
      }
      return 1;
    case kSearchView:
      // Nothing happens when the root folder is already shown, so the current view mode is kept in
      // that case.
      if (w == kSearchViewKind && location_ != MY_FILE_ID) {
        GoHome();
        SetViewMode(0);
      }
      return 1;
    case kTransferStatus:
      if (auto* summary = As<TransferSummary>(w)) GetTransferSummary(*summary);
      return 1;
    case kEnterFolder:
      if (GetSafeHwnd() != nullptr) {
        const auto* text = As<const wchar_t>(w);
        // The text is copied because the message is handled after the caller has its answer and
        // may have released it. A null text travels on as a null record, which OnEnterFolder turns
        // into a delayed refresh.
        auto folder = text != nullptr ? std::make_unique<std::wstring>(text) : nullptr;
        plat::PostOwnedMessage(GetSafeHwnd(), WM_DOC_ENTER_FOLDER, std::move(folder));
      }
      return 1;
    case kChooseFolder:
      if (auto* ok = As<int>(w); ok != nullptr && l != 0) {
        ChooseDownloadFolder(*reinterpret_cast<std::wstring*>(l), GetSafeHwnd(), *ok);
      }
      return 1;
    case kTransferBadge:
      // Posting these two values as they are is fine because OnTransferBadge reads l as a number,
      // not as a pointer.
      if (GetSafeHwnd() != nullptr) plat::PostMessage(GetSafeHwnd(), WM_DOC_TRANSFER_BADGE, w, l);
      return 1;
    case kShowView:
      // Starts a chain: the message sets kShowTransferTimer, whose ticks show the window as soon
      // as it exists.
      if (GetSafeHwnd() != nullptr) plat::PostMessage(GetSafeHwnd(), WM_DOC_SHOW_REQUEST, 0, 0);
      return 1;
    default:
      return 0;
  }
}

PauseAllState CMyDocumentDlg::TransfersPauseState() const {
  return parts_.transferEngine != nullptr ? PauseAllStateOf(parts_.transferEngine->CopyUnfinishedItems())
                                          : PauseAllState{};
}

// Decided by the transfers as they are now, as the tray's entry was: the window's own flag
// may lag a refresh behind.
void CMyDocumentDlg::PauseOrStartAllTransfers() {
  CTransManageUIDlg* window = TransferWindow();
  const PauseAllState state = TransfersPauseState();
  if (window == nullptr || !state.enabled) return;
  window->PauseOrStartAll(state.allPaused);
}

void CMyDocumentDlg::HideAnimations() {
  for (DocCtrl animation : {DocCtrl::UpLoadAnimate, DocCtrl::DownloadAnimate}) {
    if (controls_.IsVisible(animation)) controls_.Show(animation, false);
  }
}

// The view stays disabled while the transfer manager window is made.
void CMyDocumentDlg::CreateTransferWindow() {
  // An existing window is kept, so calling this again does not make a second one.
  if (transfer_ == nullptr || transfer_->GetSafeHwnd() != nullptr) return;
  // The handle is taken once, so the very window that is disabled here is enabled again below.
  const plat::HWND view = view_ != nullptr ? view_->Handle() : nullptr;
  if (view != nullptr) plat::ui::EnableWindow(view, plat::FALSE);
  if (!transfer_->Create()) {
    MGR_LOG(CLog::kError, L"CMyDocumentDlg::CreateTransferWindow", L"[DocDlg] transfer window not created");
  }
  // Reached after a failed creation too; otherwise the view would stay dead to input.
  if (view != nullptr) plat::ui::EnableWindow(view, plat::TRUE);
}

void CMyDocumentDlg::ShowTransferWindow() { ShowTransferWindow(1); }

void CMyDocumentDlg::ShowTransferWindow(int show) {
  CTransManageUIDlg* window = TransferWindow();
  if (window == nullptr) return;
  const plat::HWND hwnd = window->GetSafeHwnd();
  // Comes before the lock test, so the window can be hidden while the interface is locked.
  if (show == 0) {
    plat::ui::ShowWindow(hwnd, plat::ui::SW_HIDE);
    return;
  }
  // While locked, the window handle goes to the host and the window is not brought up here.
  if (HostCode(kHostUiLocked, 0, 0) != 0) {
    HostCode(kHostHideForLock, reinterpret_cast<WPARAM>(hwnd), 0);
    return;
  }
  plat::ui::ShowWindow(hwnd, plat::ui::SW_SHOWNORMAL);
  plat::ui::InvalidateRect(hwnd, nullptr, plat::TRUE);
  constexpr plat::UINT kKeepPlace = plat::ui::SWP_NOMOVE | plat::ui::SWP_NOSIZE;
  // Going to topmost and straight back raises the window above the others without leaving it
  // pinned there. The zero coordinates are ignored because of the no-move and no-size flags.
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_TOPMOST, 0, 0, 0, 0, kKeepPlace);
  plat::ui::SetWindowPos(hwnd, plat::ui::HWND_NOTOPMOST, 0, 0, 0, 0, kKeepPlace);
}

int CMyDocumentDlg::TransferCount() const {
  return parts_.transferEngine != nullptr ? parts_.transferEngine->RefreshTaskCount() : 0;
}

// The network-broken flag lives on the transfer window object from the page's creation, so
// the status stays hidden even before that window is made.
void CMyDocumentDlg::UpdateTransferInfo() {
  if (transfer_ != nullptr && transfer_->Suspended()) return HideTransferStatus();
  const CTransManageUIDlg* window = TransferWindow();
  // Without a transfer window both states are false, so the animations get hidden.
  const bool uploading = window != nullptr && window->IsUploading();
  const bool downloading = window != nullptr && window->IsDownloading();
  if (controls_.IsVisible(DocCtrl::UpLoadAnimate) != uploading) controls_.Show(DocCtrl::UpLoadAnimate, uploading);
  if (controls_.IsVisible(DocCtrl::DownloadAnimate) != downloading) {
    controls_.Show(DocCtrl::DownloadAnimate, downloading);
  }
  // The text depends on the engine's count and the animations on the window's state, so either can
  // be visible without the other.
  const int count = TransferCount();
  if (count > 0) {
    ShowTransferStatus(count);
  } else {
    HideTransferStatus();
  }
}

void CMyDocumentDlg::ShowTransferStatus(int count) {
  // Relies on the caller having seen a count above 0, which TransferCount returns only when there
  // is an engine.
  ITransferWindowEngine& engine = *parts_.transferEngine;
  plat::skin::CtrlBase* text = controls_[DocCtrl::TransInfo];
  plat::skin::CtrlBase* upload = controls_[DocCtrl::UpLoadAnimate];
  plat::skin::CtrlBase* download = controls_[DocCtrl::DownloadAnimate];
  if (text == nullptr || upload == nullptr || download == nullptr) return;
  // Measured before anything is moved: the widths are needed for the new layout, and the old
  // places have to be repainted at the end.
  const plat::skin::DuiRect oldRects[] = {GetDuiCtrlObject(text), GetDuiCtrlObject(upload), GetDuiCtrlObject(download)};
  if (!controls_.IsVisible(DocCtrl::TransInfo)) controls_.Show(DocCtrl::TransInfo, true);
  const std::wstring status = TransferStatusText(count, engine.GetTotalSpeedText(), engine.GetLeftTime());
  SetDuiCtrlText(status, true, text);
  // The text takes the room between the tool bar's last shown button and the transfer button.
  const DocCtrl lastButton = controls_.IsVisible(DocCtrl::More) ? DocCtrl::More : DocCtrl::ShareLink;
  // Leaves space for both animations to the left of the text. With the button's right edge at 400
  // and animations 20 wide each, the text may begin at 400 + 6 + 20 + 20 = 446.
  const int roomLeft = GetDuiCtrlObject(controls_[lastButton]).right + kStatusGap + oldRects[1].Width() +
                       oldRects[2].Width();
  // The text asks for 6 more than its measured width, so a text of 180 requests 186.
  const plat::skin::DuiRect placed = PlaceStatusText(oldRects[0], GetDuiCtrlLayout(text).Width(),
                                                     GetDuiTextWidth(status) + kStatusGap, roomLeft);
  SetDuiCtrlRect(text, placed);
  const AnimationPlaces places = PlaceAnimations(placed, oldRects[1].Width(), oldRects[2].Width());
  SetDuiCtrlRect(upload, places.upload);
  SetDuiCtrlRect(download, places.download);
  // The controls may have moved away from these places, and without a repaint traces of them could
  // remain.
  for (const plat::skin::DuiRect& old : oldRects) {
    const plat::ui::RECT rect = ToRect(old);
    plat::ui::InvalidateRect(GetSafeHwnd(), &rect, plat::TRUE);
  }
}

void CMyDocumentDlg::HideTransferStatus() {
  if (controls_.IsVisible(DocCtrl::TransInfo)) controls_.Show(DocCtrl::TransInfo, false);
  HideAnimations();
}

// Fills the caller's record on the spot. Count, speed and text are given even while the network is
// broken, so a reader must look at networkBroken as well.
void CMyDocumentDlg::GetTransferSummary(TransferSummary& summary) {
  const CTransManageUIDlg* window = TransferWindow();
  summary.transferWindow = window != nullptr ? window->GetSafeHwnd() : nullptr;
  summary.networkBroken = transfer_ != nullptr && transfer_->Suspended();
  summary.count = TransferCount();
  summary.uploading = window != nullptr && window->IsUploading();
  summary.downloading = window != nullptr && window->IsDownloading();
  ITransferWindowEngine* engine = parts_.transferEngine;
  // Read once so that the separate time field and the status text are built from the same value.
  const int left = engine != nullptr ? engine->GetLeftTime() : 0;
  summary.leftTime = FormatLeftTime(left);
  summary.speed = engine != nullptr ? engine->GetTotalSpeedText() : std::wstring();
  SetSummaryText(summary, summary.count > 0 ? TransferStatusText(summary.count, summary.speed, left) : std::wstring());
}

void CMyDocumentDlg::SendTransferSummary() {
  if (parts_.host == nullptr) return;
  TransferSummary summary;
  GetTransferSummary(summary);
  // The summary lives on this stack frame; the host has to take what it needs before the call
  // returns.
  HostCode(kHostTransferSummary, reinterpret_cast<WPARAM>(&summary), 0);
}
