// The share page's window messages: the skin kit's clicks and menu commands, the view's
// events, the host's keys and relays, the caches' results.
#include <algorithm>
#include <memory>

#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/CacheMessages.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "ShareCache/CShareCacheManager.h"
#include "ShareCache/ShareCacheMessages.h"
#include "SharePage/CShareDlg.h"
#include "SharePage/ShareItemRequests.h"
#include "mfcctrl/View/PageTexts.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/Draw/StringTriple.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr plat::UINT kVkBack = 0x08;
constexpr plat::UINT kVkLeft = 0x25;
constexpr plat::UINT kVkRight = 0x27;
constexpr plat::UINT kVkF5 = 0x74;
// The two event kinds OnCacheError reports: a failed leave and a failed cancel.
constexpr int kNoticeLeave = 2;
constexpr int kNoticeCancel = 4;
// A rename result that is not relayed to the host as an error.
constexpr int kBadRenameCode = 200000400;
// For WM_COPY_DIR this code is not relayed as an error either, though the folder is still listed
// again.
constexpr int kCopiedAlready = 9457;

}  // namespace

// Offers each message to the page's handlers, then to the result handlers, and passes on to the
// base dialog only what neither took. The answer is 0 for handled messages, except where
// OnPageMessage sets another.
plat::LRESULT CShareDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  plat::LRESULT result = 0;
  if (OnPageMessage(message, wParam, lParam, result) || OnResultMessage(message, wParam, lParam)) return result;
  return Dialog::WindowProc(message, wParam, lParam);
}

bool CShareDlg::OnPageMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result) {
  switch (message) {
    case plat::skin::WM_DUI_NOTIFY:
      HostCode(1108, 0, 0);
      return true;
    case plat::skin::WM_DUI_CLICK:
      if (wParam != 0) OnClick(reinterpret_cast<plat::skin::CtrlBase*>(wParam));
      return true;
    case plat::skin::WM_DUI_MENUCOMMAND:
      OnMenuCommand(static_cast<int>(wParam));
      return true;
    case WM_VIEW_COMMAND: {
      if (wParam == 0) return true;
      // The event is copied before the next line, which for VCC_UPLOAD takes ownership of the
      // record and releases it at once. For other codes the record is not taken over here.
      const ViewCommandMsg event = *reinterpret_cast<const ViewCommandMsg*>(wParam);
      if (event.code == VCC_UPLOAD) plat::AdoptRecord<ViewCommandMsg>(wParam);
      OnViewCommand(event, lParam);
      return true;
    }
    case WM_SHARE_HOST_KEY:
      OnHostKey(static_cast<plat::UINT>(wParam));
      return true;
    case WM_SHARE_NEW_COUNT:
      OnNewCount(wParam, lParam);
      // The one message in this switch that answers with something other than 0.
      result = 1;
      return true;
    case WM_SHARE_VIEW_RELOADED:
      ShowDetails();
      return true;
    case WM_ADDR_NAVIGATE:
      OnAddrSelect(wParam);
      return true;
    case WM_SHARE_LOCATE:
      OnLocate(wParam);
      return true;
    case WM_ADDR_LIST_CLOSED:
      Bar(tab_).ResetArrows();
      Bar(tab_).OnDropListClosed();
      return true;
    case WM_SHARE_TOOLBAR:
      UpdateToolbar();
      return true;
    case WM_SHARE_TRANSFER_BADGE:
      UpdateTransferBadge(lParam);
      return true;
    case WM_SHARE_VIEW_LOCATED:
      if (tab_ == 1)
        SwitchTab(0);
      else
        UpdateToolbar();
      return true;
    case WM_SHARE_TRANSFERS_ACTIVE:
      StartTransferTimer();
      return true;
    case WM_SHARE_REGISTER_SHELL:
      if (view_ != nullptr) view_->RegShell();
      return true;
    case plat::WM_KEYDOWN:
      if (wParam == kVkBack) GoBack();
      // Taken whatever the key was, so key presses arriving here do not reach the base dialog.
      return true;
    case plat::WM_SYSKEYDOWN:
      if (wParam == kVkLeft) GoBack();
      if (wParam == kVkRight) GoForward();
      return true;
    default:
      return false;
  }
}

// Handles results coming back from the caches. Where lParam carries a heap object, the case takes
// ownership of it in a unique_ptr, so each such message may be handled only once.
bool CShareDlg::OnResultMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_CACHE_ERROR_EVENT:
      OnCacheError(lParam);
      return true;
    case WM_SHARE_RENAMED:
      OnRenamed();
      return true;
    case WM_UPDATE_CATALOG:
    case WM_UPDATE_CONTENT: {
      // Only the catalog message has its lParam taken as an item; for WM_UPDATE_CONTENT it is left
      // untouched and item stays null.
      const std::unique_ptr<CacheItem> item(message == WM_UPDATE_CATALOG ? reinterpret_cast<CacheItem*>(lParam) : nullptr);
      const int code = static_cast<int>(wParam);
      if (code != 0 && code != kBadRenameCode) HostCode(1234, wParam, 0);
      if (code == 0 && tab_ == 0 && item != nullptr) {
        // A renamed folder may be part of the address line, so the crumbs learn the new name
        // before the bar is redrawn.
        receivedBar_.Crumbs().RenameFolder(item->Id, item->Name);
        receivedBar_.Refresh();
      }
      return true;
    }
    case WM_MKDIR: {
      const std::unique_ptr<wchar_t[]> id(reinterpret_cast<wchar_t*>(lParam));
      // While this box is up newFolderAllowed_ is still false, so no second folder can be started
      // behind it.
      if (wParam != 0) Ask(L"Tessaly管家", NewFolderFailureText(static_cast<int>(wParam)).c_str(), false);
      // On success the new folder is selected and goes straight into renaming; this needs
      // SelectAndReveal to find it, as RenameItem works on the selection.
      if (wParam == 0 && id != nullptr && view_->SelectAndReveal(id.get())) RenameItem();
      newFolderAllowed_ = true;
      controls_.Enable(ShareCtrl::NewFolder, true);
      UpdateToolbar();
      return true;
    }
    case WM_CACHE_FOLDER_GONE: {
      // The shown folder is gone at the service: out of the history, and home.
      const std::unique_ptr<std::wstring> id(reinterpret_cast<std::wstring*>(lParam));
      if (id != nullptr) Bar(tab_).Crumbs().RemoveFromHistory(*id);
      UpdateBackForward();
      GoHome();
      return true;
    }
    case WM_SHARE_COPIED: {
      const std::unique_ptr<std::wstring> id(reinterpret_cast<std::wstring*>(lParam));
      if (id != nullptr) view_->SelectAndReveal(*id);
      RefreshShown();
      return true;
    }
    case WM_COPY_DIR:
    case WM_MOVEEX: {
      const std::unique_ptr<std::vector<std::wstring>> ids(reinterpret_cast<std::vector<std::wstring>*>(lParam));
      const int code = static_cast<int>(wParam);
      if (code != 0 && !(message == WM_COPY_DIR && code == kCopiedAlready)) HostCode(1234, wParam, 0);
      if (message == WM_COPY_DIR && code != 0) RefreshShown();
      if (message == WM_MOVEEX && code == 0 && tab_ == 0 && ids != nullptr) {
        std::vector<std::wstring> gone;
        // The crumbs may also know folders below the moved ones. These are collected first, since
        // ForgetPaths then drops the paths they are found by. If A moved and B lies in it, gone
        // holds B and A.
        for (const std::wstring& id : *ids) receivedBar_.Crumbs().CollectDescendants(id, gone);
        gone.insert(gone.end(), ids->begin(), ids->end());
        // Read before the paths are forgotten. If the user stood in a moved folder or below one,
        // the page returns home.
        const std::wstring before = receivedBar_.Crumbs().GetCurrentFolder();
        receivedBar_.Crumbs().ForgetPaths(gone);
        receivedBar_.Crumbs().RemoveListFromHistory(gone);
        if (std::find(gone.begin(), gone.end(), before) != gone.end()) GoHome();
      }
      return true;
    }
    default:
      return false;
  }
}

// Owns the event and reports only failed leaves and cancels, with a nonzero code. Nothing is shown
// while the page is locked. The list is loaded again after the message.
void CShareDlg::OnCacheError(plat::LPARAM lParam) {
  const std::unique_ptr<CacheErrorEvent> event(reinterpret_cast<CacheErrorEvent*>(lParam));
  if (event == nullptr || event->errorCode == 0) return;
  if (event->kind != kNoticeLeave && event->kind != kNoticeCancel) return;
  if (Locked()) return;
  Ask(L"Tessaly管家提示", event->kind == kNoticeLeave ? L"退出共享失败,请稍后重试" : L"取消共享失败,请稍后重试", false);
  if (view_ != nullptr) RefreshShown();
}

// Keys relayed by the host. During a rename they are ignored, so Backspace and the arrows do not
// navigate away from the name being typed.
void CShareDlg::OnHostKey(plat::UINT key) {
  const bool editing = view_ != nullptr && view_->IsRenaming();
  if (editing) return;
  if (key == kVkBack || key == kVkLeft) GoBack();
  if (key == kVkRight) GoForward();
  if (key == kVkF5) RefreshShown();
}

// Shows the count of new items in one of two badge elements, by its number of digits, and hides an
// element whose flag is false. The same message then goes on to the parent window with its
// parameters unchanged.
void CShareDlg::OnNewCount(plat::WPARAM wParam, plat::LPARAM lParam) {
  const PageBadge badge = MakePageBadge(wParam);
  controls_.Show(ShareCtrl::NewRecNum, badge.single);
  controls_.Show(ShareCtrl::NewRecDoubleNum, badge.twoDigits);
  if (badge.single) controls_.SetText(ShareCtrl::NewRecNum, badge.text);
  if (badge.twoDigits) controls_.SetText(ShareCtrl::NewRecDoubleNum, badge.text);
  if (const plat::HWND parent = plat::GetParent(GetSafeHwnd())) plat::SendMessage(parent, WM_SHARE_NEW_COUNT, wParam, lParam);
}

// Goes to the place picked in the address bar. The record holds the folder's id, its parent's id
// and its name. The two tab roots are recognised by name and id together and switch the tab; the
// folder already shown is not loaded again.
void CShareDlg::OnAddrSelect(plat::WPARAM wParam) {
  const std::unique_ptr<StringTriple> crumb = plat::AdoptRecord<StringTriple>(wParam);
  if (crumb == nullptr || crumb->first.starts_with(L"VID_")) return;
  if (crumb->third == L"收到的共享" && crumb->first == L"1") {
    SwitchTab(0);
  } else if (crumb->third == L"发出的共享" && crumb->first == L"2") {
    SwitchTab(1);
  } else if (crumb->first != TabFolder()) {
    TabFolder() = crumb->first;
    view_->StartLoading();
    view_->OpenTabFolder(tab_, crumb->first);
    view_->SetCurrentFolderName(crumb->third);
    if (tab_ == 0) {
      // Only the received tab's crumbs are moved along; for the sent tab just the view and the
      // stored folder change.
      receivedBar_.Crumbs().SetCurrentAndParent(crumb->first, crumb->second);
      receivedBar_.Crumbs().SetCurrentName(crumb->third);
      receivedBar_.Crumbs().Navigate();
      receivedBar_.Refresh();
      view_->ApplyTabSort(true);
    }
    UpdateBackForward();
  }
  UpdateToolbar();
}

// Shows a given item, the record holding its folder's id and then its own. If that folder is
// already on screen the item is selected at once; otherwise the received tab is moved there first.
void CShareDlg::OnLocate(plat::WPARAM wParam) {
  const std::unique_ptr<StringTriple> record = plat::AdoptRecord<StringTriple>(wParam);
  if (record == nullptr) return;
  const std::wstring& folder = record->first;
  if (tab_ == 1 || folder != receivedFolder_) {
    // Set before the tab change, so receivedFolder_ already names the new folder when SwitchTab
    // runs.
    receivedFolder_ = folder;
    if (tab_ == 1 && record->second != CDataManager::kRootId) SwitchTab(0);
    view_->StartLoading();
    view_->SetLocateNotice();
    view_->OpenTabFolder(0, folder);
    view_->ApplyTabSort(true);
    // The folder's loading has only just been requested, so the item is handed over for later
    // instead of being selected here.
    view_->RememberSelection(record->second);
    receivedBar_.Crumbs().SetCurrentFolder(folder);
    receivedBar_.Crumbs().Navigate();
    receivedBar_.Refresh();
    UpdateBackForward();
  } else {
    view_->SelectAndReveal(record->second);
  }
  UpdateToolbar();
}
