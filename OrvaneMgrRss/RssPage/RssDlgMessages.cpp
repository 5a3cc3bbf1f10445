// The subscription page's window messages: the skin kit's clicks and menu commands, the
// view's events, the host's keys and relays, the cache's results.
#include <memory>
#include <string>
#include <vector>

#include "Cache/Transfer/TransferEntries.h"
#include "Log/Log.h"
#include "RssPage/CRssDlg.h"
#include "RssPage/IRssAddrBar.h"
#include "RssPage/IRssPageCache.h"
#include "RssPage/IRssPageView.h"
#include "RssPage/IRssPopups.h"
#include "RssPage/RssControls.h"
#include "mfcctrl/Controls/AddrListParam.h"
#include "mfcctrl/View/PageTexts.h"
#include "mfcctrl/View/ViewCommand.h"
#include "plat/msg/Messaging.h"
#include "plat/skin/SkinTypes.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr plat::UINT kVkBack = 0x08;
constexpr plat::UINT kVkReturn = 0x0D;
constexpr plat::UINT kVkLeft = 0x25;
constexpr plat::UINT kVkRight = 0x27;
constexpr plat::UINT kVkF5 = 0x74;

}  // namespace

// The first handler that returns true ends the search, so the base dialog sees only what both
// leave alone. The answer is 0 unless OnPageMessage sets another.
plat::LRESULT CRssDlg::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  plat::LRESULT result = 0;
  if (OnPageMessage(message, wParam, lParam, result) || OnRecordMessage(message, wParam, lParam)) return result;
  return Dialog::WindowProc(message, wParam, lParam);
}

bool CRssDlg::OnPageMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam, plat::LRESULT& result) {
  switch (message) {
    case plat::skin::WM_DUI_NOTIFY:
      HostCode(1108, 0, 0);
      return true;
    case plat::skin::WM_DUI_CLICK:
      // A null control is ignored, yet the message still counts as handled.
      if (wParam != 0) OnClick(reinterpret_cast<plat::skin::CtrlBase*>(wParam));
      return true;
    case plat::skin::WM_DUI_MENUCOMMAND:
      OnMenuCommand(static_cast<int>(wParam));
      // PopupMenu set the view's click acceptance to false, so a picked command has to be followed
      // by this.
      AcceptClicksSoon();
      return true;
    case WM_VIEW_COMMAND:
      if (wParam != 0) OnViewCommand(wParam, lParam);
      return true;
    case WM_RSS_HOST_KEY:
      OnHostKey(static_cast<plat::UINT>(wParam));
      return true;
    case WM_RSS_NEW_COUNT:
      OnNewCount(wParam, lParam);
      result = 1;
      return true;
    case WM_RSS_SUBSCRIBE_DONE:
      OnAddPubaccResult(static_cast<int>(wParam), lParam == 1);
      return true;
    case WM_RSS_DETAILS:
      ShowDetails();
      return true;
    case WM_RSS_MAY_RUN:
      // The answer goes into the sender's int, not into the message result, so that int must stay
      // alive until the message is handled.
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = SubscribeCheck();
      return true;
    case WM_RSS_TRANSFERS_ACTIVE:
      StartTransferTimer();
      return true;
    case WM_RSS_TRANSFER_BADGE:
      UpdateTransferBadge(lParam);
      return true;
    case WM_ADDR_LIST_CLOSED:
      if (Ready()) {
        Bar(tab_).ResetArrows();
        Bar(tab_).OnDropListClosed();
      }
      return true;
    default:
      return false;
  }
}

// Messages whose record the page takes over and frees, also when it ignores them.
bool CRssDlg::OnRecordMessage(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_ADDR_NAVIGATE: {
      // The unique_ptr owns the record before Ready is tested, so an early message frees it too.
      const std::unique_ptr<AddrListEntry> record = plat::AdoptRecord<AddrListEntry>(wParam);
      if (record != nullptr && Ready()) OnAddrSelect(*record);
      return true;
    }
    case WM_RSS_ACCOUNT_GONE: {
      const std::unique_ptr<RssGoneRecord> record = plat::AdoptRecord<RssGoneRecord>(wParam);
      if (record != nullptr && Ready()) OnAccountGone(*record);
      return true;
    }
    case WM_RSS_DOWNLOADS_DONE:
      // Here the record travels in lParam, not wParam. The page has no use for the list and only
      // frees it; deleting null does nothing.
      delete reinterpret_cast<std::vector<TransferNotification>*>(lParam);
      return true;
    case WM_RSS_SHOW_QR: {
      const std::unique_ptr<std::wstring> path = plat::AdoptRecord<std::wstring>(wParam);
      // The path is freed when this case ends, so the popup gets a reference that is good only
      // during the call.
      if (path != nullptr && parts_.popups != nullptr) parts_.popups->ShowQrCode(GetSafeHwnd(), *path);
      return true;
    }
    default:
      return false;
  }
}

// Prepares the page for any click, then runs the button's action. The address bar sees the control
// first, but its answer decides only about the drop list; the switch below runs either way.
void CRssDlg::OnClick(plat::skin::CtrlBase* control) {
  if (!Ready()) return;
  // Undoes the false that PopupMenu left behind, also when the menu was closed without a choice.
  parts_.view->SetClickAccept(true);
  plat::ui::SetFocus(GetSafeHwnd());
  if (!Bar(tab_).OnClick(control)) Bar(tab_).HideDropList();
  switch (controls_.Find(control)) {
    case kRssCentreTab:
      DataPoint(L"Mgr.Subscribe.Center", L"");
      SwitchTab(0);
      break;
    case kRssMineTab:
      DataPoint(L"Mgr.Subscribe.Mine", L"");
      SwitchTab(1);
      break;
    case kRssSubscribe: OnBtnRssNow(); break;
    case kRssShareLink: ShareLink(); break;
    case kRssCancel: OnBtnCancelRss(); break;
    case kRssTransSave: SaveToCloud(); break;
    case kRssDownload: Download(false); break;
    case kRssSort: ShowSortMenu(); break;
    case kRssViewChange: SwitchViewMode(); break;
    case kRssHome: GoHome(); break;
    case kRssForward: GoForward(); break;
    case kRssBack: GoBack(); break;
    case kRssTrans: {
      // The host receives the address of a local, which is valid only until HostCode returns.
      int one = 1;
      HostCode(4909, reinterpret_cast<plat::WPARAM>(&one), 0);
      break;
    }
    case kRssUpdate:
      if (parts_.cache != nullptr) parts_.cache->Refresh();
      break;
    default: break;
  }
}

void CRssDlg::OnViewCommand(plat::WPARAM wParam, plat::LPARAM lParam) {
  if (!Ready()) return;
  // Each command is read as a ViewCommandMsg first; its code then tells whether the larger
  // RssTileCommand may be read from the same pointer.
  const std::int32_t code = reinterpret_cast<const ViewCommandMsg*>(wParam)->code;
  switch (code) {
    case kTileOneKey: SubscribeAll(); break;
    case kTileMore:
      if (parts_.cache != nullptr) {
        parts_.cache->SetMore();
        parts_.cache->Refresh();
      }
      break;
    case kTileButton:
      // Only for this code is lParam taken as an account reference.
      OnViewClickBook(reinterpret_cast<const RssTileCommand*>(wParam)->pubAccount, reinterpret_cast<const RssAccountRef*>(lParam));
      break;
    case kTileEmptyCentre: SwitchTab(1); break;
    case VCC_CONTEXT_MENU: ShowContextMenu(); break;
    case VCC_OPEN: Open(); break;
    case VCC_CANCEL_UPLOAD:
    case VCC_CANCEL_DOWNLOAD: CancelTransfer(); break;
    case VCC_KEY:
      if (static_cast<plat::UINT>(lParam) == kVkReturn) Open();
      // Returns instead of breaking, so a key press skips the tool bar and details update below.
      // Keys other than Return do nothing here.
      return;
    default: break;
  }
  // Codes without a case of their own also arrive here, so any other view event still brings the
  // tool bar and details up to date.
  UpdateToolbar();
  ShowDetails();
}

// A key matches at most one of these lines. GoBack and GoForward test Ready themselves, while the
// refresh needs only the cache.
void CRssDlg::OnHostKey(plat::UINT key) {
  if (key == kVkBack || key == kVkLeft) GoBack();
  if (key == kVkRight) GoForward();
  if (key == kVkF5 && parts_.cache != nullptr) parts_.cache->Refresh();
}

void CRssDlg::OnNewCount(plat::WPARAM wParam, plat::LPARAM lParam) {
  const PageBadge badge = MakePageBadge(wParam);
  // One control serves one digit and another serves two. Both are shown or hidden first, so a
  // badge that is neither leaves no old number on screen.
  controls_.Show(kRssNewNum, badge.single);
  controls_.Show(kRssNewDoubleNum, badge.twoDigits);
  if (badge.single) controls_.SetText(kRssNewNum, badge.text);
  if (badge.twoDigits) controls_.SetText(kRssNewDoubleNum, badge.text);
  // The host gets the original values, not the badge text.
  HostCode(4889, wParam, lParam);
}
