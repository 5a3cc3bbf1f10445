/*
 * Translates the host's calls and numeric codes into calls on the two share caches, the transfer
 * store and the page. SetSession and Init come before GetModule, which hands the page the host,
 * skin, account and prefix as they stand at that moment. Notify then routes later events: cache
 * codes work without a window, page codes are dropped unless LivePage finds one. The parts are
 * borrowed pointers that may be null, so they are tested before they are called. Stop closes the
 * caches, then the page, and last withdraws the host from the picture painter.
 */
#include "Module/CShare.h"

#include <vector>

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "mfcctrl/Painter/PainterPictures.h"
#include "Log/Log.h"
#include "Log/LogStart.h"
#include "OrvaneMsgBox.h"
#include "ShareCache/CShareCacheManager.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/SkinKit.h"
#include "server/src/share/ShareRecords.h"

namespace {

enum HostCode : int {
  kCancelledElsewhere = 1329,
  kRefreshShown = 1330,
  kDropWindow = 2825,
  kMouseWheel = 4867,
  kRefreshSent = 4930,
  kMakeStore = 4936,
  kShowPage = 4945,
  kFilesRead = 4946,
  kStoreAddress = 4984,
  kTransferBadge = 4993,
  kTransfersActive = 2826,
};

constexpr plat::UINT kWmMouseWheel = 0x020A;
constexpr plat::UINT kBoxOkOnly = 0x0001;
constexpr plat::UINT kBoxIconError = 0x10;

// Order and duplicates are kept; an empty list gives an empty list.
std::vector<CancelShareItem> CancelItems(const std::vector<tagShareRscID>& shares) {
  std::vector<CancelShareItem> items;
  for (const tagShareRscID& share : shares) items.push_back({share.objID, share.objType, share.name});
  return items;
}

}  // namespace

void CShare::SetSession(const std::wstring& account, const std::wstring& prefix) {
  account_ = account;
  prefix_ = prefix;
}

bool CShare::Init(IApplication* host) {
  // The skin is opened before host_ is set or the log started, so a failure is told in a message
  // box and leaves the module as it was.
  skin_ = plat::skin::_OpenSkinW(L"ShareSkin\\OrvaneMgr.dui", L"ShareSkin\\Default.skn", 0, 0, 0);
  if (skin_ == nullptr) {
    UMessageBox(nullptr, L"Initialize Skin failed!", L"OrvaneMgrShare", kBoxOkOnly, kBoxIconError, 0, 0, nullptr, nullptr);
    return false;
  }
  host_ = host;
  StartDeliverableLog(*CLog::GetInstance(), L"ShareDoc.log");
  MGR_LOG(CLog::kInfo, L"CShare::Init", L"\n\n\n   ******************共享模块日志初始化成功************************************\n");
  InitErrorTextMaps();
  // Stop undoes this by passing null.
  ServePainterPictures(host);
  return true;
}

// The answer is 1 even when no window was made; a caller learns that from the null written to
// *view. A null view pointer is accepted.
int CShare::GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) {
  MGR_LOG(CLog::kInfo, L"CShare::GetModule", L"[Share] Create Dlg Begin.");
  const ShareSession session{host_, skin_, account_, prefix_};
  const plat::HWND window = parts_.page != nullptr ? parts_.page->Create(parent, session) : nullptr;
  MGR_LOG(CLog::kInfo, L"CShare::GetModule", L"[Share] Create Dlg End.");
  CopyModuleText(name, L"ShareDlg");
  CopyModuleText(title, L"共享");
  if (view != nullptr) *view = window;
  return 1;
}

// A stored handle can outlast its window, hence the IsWindow test. A non-null answer also proves
// that parts_.page is set, which lets Notify use the page without testing it again.
plat::HWND CShare::LivePage() const {
  const plat::HWND window = parts_.page != nullptr ? parts_.page->Window() : nullptr;
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

// What w and l hold depends on the code: a pointer, a window handle or plain message values. The
// cases that read through a pointer test it for zero first.
int CShare::Notify(int code, plat::WPARAM w, plat::LPARAM l) {
  switch (code) {
    case kCancelledElsewhere:
      if (w != 0 && parts_.sent != nullptr) {
        parts_.sent->QueueCancelShare(CancelItems(*reinterpret_cast<const std::vector<tagShareRscID>*>(w)), 1);
      }
      break;
    case kRefreshShown:
      if (LivePage() != nullptr) parts_.page->RefreshShown();
      // An item became shared: the sent list, shown or not, is fetched again.
      if (parts_.sent != nullptr) parts_.sent->SetRefresh();
      break;
    case kDropWindow:
      if (LivePage() != nullptr) parts_.page->SetDropWindow(reinterpret_cast<plat::HWND>(l));
      break;
    case kMouseWheel:
      // Sent rather than posted, so the page has dealt with the wheel before Notify returns; a
      // hidden page gets nothing.
      if (plat::HWND page = LivePage(); page != nullptr && parts_.page->Visible()) plat::SendMessage(page, kWmMouseWheel, w, l);
      break;
    case kRefreshSent:
      if (parts_.sent != nullptr) parts_.sent->SetRefresh();
      break;
    case kShowPage:
      if (LivePage() != nullptr) parts_.page->ShowPage();
      break;
    case kFilesRead:
      if (l != 0 && parts_.received != nullptr) {
        parts_.received->MarkFilesRead(*reinterpret_cast<const std::vector<std::wstring>*>(l));
      }
      break;
    case kStoreAddress:
      if (l != 0) *reinterpret_cast<CUpDownloadSetter**>(l) = parts_.store;
      break;
    case kTransferBadge:
      // The host code doubles as the window message number, so the page must handle 4993 and 2826
      // as messages. This one carries w and l along; 2826 goes out with zeros.
      if (plat::HWND page = LivePage()) plat::PostMessage(page, kTransferBadge, w, l);
      break;
    case kTransfersActive:
      if (plat::HWND page = LivePage()) plat::PostMessage(page, kTransfersActive, 0, 0);
      break;
    default:  // kMakeStore: the store is made with the module
      break;
  }
  return 1;
}

void CShare::Stop() {
  if (parts_.received != nullptr) parts_.received->CloseCache();
  if (parts_.sent != nullptr) parts_.sent->CloseCache();
  if (parts_.page != nullptr) parts_.page->Close();
  ServePainterPictures(nullptr);
}
