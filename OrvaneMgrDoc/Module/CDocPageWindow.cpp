/*
 * Assembles the file-manager page from the module's services, makes its window under the given
 * parent and takes everything apart again. Create has MakeParts build the helpers, hands the page
 * plain pointers to them, and adds the media and photo viewers once the window exists. Attach and
 * SetTransfers belong before Create, because the helpers take the skin, host and transfer manager
 * as they stand at that moment. Host codes go on to the page while there is one, and Close
 * releases users before the objects they point to.
 */
#include "Module/CDocPageWindow.h"

#include "Module/CDocMedia.h"
#include "Module/CDocPhotoView.h"

#include "Cache/Manager/CCacheManager.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "PhotoDown/CPhotoDown.h"
#include "CmdManager/DownLoadNotice.h"
#include "FileManager/CDocWindowCache.h"
#include "FileManager/MyDocumentDlg.h"
#include "FileManager/PendingOpen.h"
#include "FileView/CFileViewControl.h"
#include "Log/Log.h"
#include "Module/CDocSession.h"
#include "Module/COrvaneMgrDocApp.h"
#include "SpaceStatus/CSpaceStatus.h"
#include "Transport/TransferWindow/CLogindPowerOff.h"
#include "Transport/TransferWindow/CManagerWindowEngine.h"
#include "Transport/TransferWindow/CTransferTipHost.h"
#include "Transport/TransferWindow/CTransferTipWindows.h"
#include "Transport/TransportManager/CGetNetDiskInfo.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "plat/msg/Window.h"

// The page, with the command manager's download notices (4992) read as pending opens.
class CDocPageWindow::Window final : public CMyDocumentDlg {
 public:
  using CMyDocumentDlg::CMyDocumentDlg;

 protected:
  // Repackages the notice as the PendingOpen the page works with, leaving l as it came. A notice
  // with a zero w has no record to read and goes through unchanged, like other messages.
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM w, plat::LPARAM l) override {
    if (message == kMsgDownLoadNotice && w != 0) {
      const auto& notice = *reinterpret_cast<const tagDownLoadNotice*>(w);
      PendingOpen pending{notice.source, notice.destination, notice.id, notice.name, notice.parentId, notice.sharePath};
      // The record lives on this stack frame, so its address is good only until the base
      // WindowProc returns.
      return CMyDocumentDlg::WindowProc(message, reinterpret_cast<plat::WPARAM>(&pending), l);
    }
    return CMyDocumentDlg::WindowProc(message, w, l);
  }
};

CDocPageWindow::CDocPageWindow(CDocSession& session, CLockSettings& lock, plat::IWindowTimers* pageTimers)
    : session_(session),
      lock_(lock),
      pageTimers_(pageTimers),
      settings_(session),
      pageHost_(session, CCacheManager::GetInstance()),
      dialogs_(session),
      catalog_(CCacheManager::GetInstance()) {}

CDocPageWindow::~CDocPageWindow() { Close(); }

void CDocPageWindow::Attach(plat::skin::Skin* skin, IApplication* host) {
  skin_ = skin;
  host_ = host;
  pageHost_.SetHost(host);
  transferHost_.Attach(skin, host);
  dialogs_.Attach(skin, host);
}

plat::HWND CDocPageWindow::Create(plat::HWND parent) {
  // A page object counts as made even if its window failed: page_ is set before its Create runs,
  // so a later call ends here and returns null through Handle().
  if (page_ != nullptr) return Handle();
  MakeParts();
  CMyDocumentDlg::Parts parts;
  parts.skin = skin_;
  parts.views = views_.get();
  parts.host = &pageHost_;
  parts.cache = pageCache_.get();
  parts.catalog = &catalog_;
  parts.dialogs = &dialogs_;
  parts.boxes = &DocApp();
  parts.timers = pageTimers_;
  // Null when no transfer manager was set before MakeParts ran.
  parts.transferEngine = engine_.get();
  parts.transferHost = &transferHost_;
  parts.transferTips = tips_.get();
  page_ = std::make_unique<Window>(parts);
  if (page_->Create(parent) == nullptr) {
    MGR_LOG(CLog::kError, L"CDocPageWindow::Create", L"file-manager page not created");
    return nullptr;
  }
  // The viewers come after the window because the media manager needs a valid handle to notify.
  media_ = std::make_unique<CDocMedia>(session_, host_, dialogs_);
  media_->Manager().SetNotifyWindow(Handle());
  photos_ = std::make_unique<CDocPhotoView>(CCacheManager::GetInstance(), *media_);
  dialogs_.SetMedia(media_.get(), photos_.get());
  if (CThumbnailManager* thumbnails = CCacheManager::GetInstance().GetThumbnailManager()) {
    // The preview pictures' folder moves with the downloader's account.
    CPhotoDown& photos = CPhotoDown::GetInstance();
    photos.SetFolderListener([thumbnails](const std::wstring& folder) { thumbnails->SetPreviewFolder(folder); });
    // Sets the present folder directly, so the previews do not depend on a later folder change
    // reaching the listener.
    thumbnails->SetPreviewFolder(photos.GetPhotoDir());
  }
  return Handle();
}

void CDocPageWindow::MakeParts() {
  ViewControlSetup setup;
  setup.cache = &CCacheManager::GetInstance();
  setup.settings = &settings_;
  setup.app = host_;
  setup.base.labelSkin = skin_;
  setup.space = &CSpaceStatus::GetInstance();
  views_ = std::make_unique<CViewControlFactory>(std::move(setup));
  pageCache_ = std::make_unique<CDocWindowCache>(CCacheManager::GetInstance());
  if (transfers_ != nullptr) engine_ = std::make_unique<CManagerWindowEngine>(*transfers_);
  pageHost_.SetTransfers(transfers_);
  tipHost_ = std::make_unique<CTransferTipHost>(host_, skin_, session_, &lock_);
  power_ = std::make_unique<CLogindPowerOff>();
  // The tips hold references to tipHost_ and power_, so they are made after both and released
  // before both.
  tips_ = std::make_unique<CTransferTipWindows>(*tipHost_, timers_, *power_);
}

plat::HWND CDocPageWindow::Handle() const {
  // Null also when the page object exists but its window was never made or is already destroyed.
  const plat::HWND hwnd = page_ != nullptr ? page_->GetSafeHwnd() : nullptr;
  return plat::IsWindow(hwnd) ? hwnd : nullptr;
}

CMyDocumentDlg* CDocPageWindow::Page() const { return page_.get(); }

void CDocPageWindow::CleanPasteFiles() {
  if (page_ != nullptr) page_->ReleaseClipboard();
}

void CDocPageWindow::OnNotify(int code, plat::WPARAM w, plat::LPARAM l) {
  if (page_ != nullptr) page_->OnHostCode(code, w, l);
}

void CDocPageWindow::OnSync(int code, plat::WPARAM w, plat::LPARAM l) {
  if (page_ != nullptr) page_->OnHostCode(code, w, l);
}

// Releases in order of use: the dialogs drop their viewer pointers first, then the viewers, the
// page and the helpers go. Repeated calls do no harm, since the destructor also comes through
// here. transfers_ is kept, so a later Create builds a fresh page over the same manager.
void CDocPageWindow::Close() {
  dialogs_.SetMedia(nullptr, nullptr);
  photos_.reset();
  media_.reset();
  page_.reset();
  tips_.reset();
  power_.reset();
  tipHost_.reset();
  engine_.reset();
  pageHost_.SetTransfers(nullptr);
  pageCache_.reset();
  views_.reset();
}
