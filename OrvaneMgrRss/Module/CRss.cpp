/*
 * Connects the host program to the subscription page. Init opens the skin and hands it to the page
 * together with the host, GetModule makes the page window, Notify passes the host's codes on, and
 * Stop closes cache and page. The pointers in parts_ may be null, so they are checked before use.
 */
#include "Module/CRss.h"

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "Log/Log.h"
#include "Log/LogStart.h"
#include "Module/CSessionInfo.h"
#include "OrvaneMsgBox.h"
#include "RssPage/IRssPage.h"
#include "RssPage/IRssPageCache.h"
#include "mfcctrl/Painter/PainterPictures.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/WindowApi.h"

namespace {

enum HostCode : int {
  kDropWindow = 2825,
  kShowPage = 4959,
  kStoreAddress = 4985,
  kTransferBadge = 4993,
  kTransfersActive = 2826,
};

constexpr plat::UINT kBoxOkOnly = 0x0001;
constexpr plat::UINT kBoxIconError = 0x10;

}  // namespace

bool CRss::Init(IApplication* host) {
  skin_ = plat::skin::_OpenSkinW(L"RssSkin\\OrvaneMgr.dui", L"RssSkin\\Default.skn", 0, 0, 0);
  if (skin_ == nullptr) {
    UMessageBox(nullptr, L"Initialize Skin failed!", L"OrvaneMgrRss", kBoxOkOnly, kBoxIconError, 0, 0, nullptr, nullptr);
    return false;
  }
  host_ = host;
  CSessionInfo::Get().host = host;
  if (parts_.page != nullptr) parts_.page->SetHost(host, skin_);
  StartDeliverableLog(*CLog::GetInstance(), L"MgrRss.log");
  MGR_LOG(CLog::kInfo, L"CRss::Init",
          L"\n\n\n   ******************Rss我的文件模块日志初始化成功************************************\n");
  InitErrorTextMaps();
  ServePainterPictures(host);
  return true;
}

int CRss::GetModule(plat::HWND parent, wchar_t* name, wchar_t* title, plat::HWND* view) {
  // Without a page the view handle comes back null, yet the answer is still 1 and both texts are
  // filled.
  const plat::HWND window = parts_.page != nullptr ? parts_.page->Create(parent) : nullptr;
  CopyModuleText(name, L"RssDlg");
  CopyModuleText(title, L"订阅");
  if (view != nullptr) *view = window;
  return 1;
}

plat::HWND CRss::LivePage() const {
  const plat::HWND window = parts_.page != nullptr ? parts_.page->Window() : nullptr;
  // A kept handle can outlast its window, so it is tested with IsWindow as well as for null.
  return window != nullptr && plat::IsWindow(window) ? window : nullptr;
}

int CRss::Notify(int code, plat::WPARAM w, plat::LPARAM l) {
  switch (code) {
    case kDropWindow:
      if (LivePage() != nullptr) parts_.page->SetDropWindow(reinterpret_cast<plat::HWND>(l));
      break;
    case kShowPage:
      if (LivePage() != nullptr) parts_.page->ShowPage();
      break;
    case kStoreAddress:
      if (l != 0 && parts_.store != nullptr) *reinterpret_cast<CUpDownloadSetter**>(l) = parts_.store();
      break;
    case kTransferBadge:
      // Sent, so the page has handled w and l before the host gets its answer.
      if (plat::HWND page = LivePage()) plat::SendMessage(page, kTransferBadge, w, l);
      break;
    case kTransfersActive:
      // Posted, so the host does not wait for the page; w and l are not passed on.
      if (plat::HWND page = LivePage()) plat::PostMessage(page, kTransfersActive, 0, 0);
      break;
    default:
      break;
  }
  return 1;
}

void CRss::Stop() {
  // The cache was started with the page's window, so it closes before that window goes.
  if (parts_.cache != nullptr) parts_.cache->Close();
  if (parts_.page != nullptr) parts_.page->Close();
  // Takes back the host given to the painter pictures in Init.
  ServePainterPictures(nullptr);
}
