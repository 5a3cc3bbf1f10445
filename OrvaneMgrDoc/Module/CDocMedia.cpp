/*
 * Connects the playback manager to the module by filling its seams with the session's account, the
 * service query, the host's lock state and factories for the player windows. The video window in
 * turn calls back here for sharing, downloads and notices. Host requests go through CustomMessage
 * with a numeric code, and without a host each one has a fixed answer.
 */
#include "Module/CDocMedia.h"

#include "Cache/Transfer/CUpDownloadSetter.h"
#include "DataPoint/CDataPoint.h"
#include "ErrorTexts/ModuleErrorTexts.h"
#include "FileManager/IDocDialogs.h"
#include "Module/CDocSession.h"
#include "Module/TransferSeams.h"
#include "OrvaneMsgBox.h"
#include "PlayerMovie/CMovieWindow.h"
#include "PlugInContract/DownloadRecords.h"
#include "PlugInContract/IApplication.h"
#include "QuorelSdk/SdkContent.h"
#include "plat/media/Backend.h"

namespace {

constexpr int kHostLocked = 1254;
constexpr int kHostTransfer = 4960;
constexpr plat::UINT kOkAloneWithCheck = 0x0001 | 0x2000;

// The transfer kind of a download by the item's origin.
int KindOf(int source) { return source == 1 ? 4 : source == 2 ? 7 : 0; }

}  // namespace

CDocMedia::CDocMedia(CDocSession& session, IApplication* host, IDocDialogs& dialogs)
    : session_(session), host_(host), dialogs_(dialogs) {
  // Several seams capture this, which is sound because the manager is owned by this object. As the
  // last member declared, it is also destroyed first, while the references the seams use are still
  // in place.
  CMediaPlayManager::Seams seams;
  seams.getFile = [](const tagGetContentInfoParam& param, tagGetContentInfoRet::Callback callback, void* user) {
    return getFile(param, callback, user);
  };
  seams.account = [this] { return session_.Account(); };
  seams.backendAvailable = [] { return plat::media::BackendAvailable(); };
  seams.locked = [this] { return Locked(); };
  seams.dataPoint = [this](const std::wstring& key) { SetDataPoint(key); };
  seams.tip = [this](plat::HWND parent, const std::wstring& text, const std::wstring& caption) {
    ShowTip(parent, text, caption, 0x20);
  };
  seams.errorText = [](int code) { return GetContentErrorText(code); };
  seams.makeVideo = [this] {
    auto window = std::make_unique<VideoFlashBindDLG>(*this, MakeMovie(MovieKind::Video));
    // A window that cannot be created is freed here and null is returned; the manager then calls
    // the factory again at the next request.
    return window->Create() ? std::move(window) : nullptr;
  };
  seams.makeAudio = [] {
    auto window = std::make_unique<CAudioFlashDlg>(MakeMovie(MovieKind::Music));
    return window->Create() ? std::move(window) : nullptr;
  };
  manager_ = std::make_unique<CMediaPlayManager>(std::move(seams));
}

CDocMedia::~CDocMedia() = default;

// Without a host the interface counts as unlocked; with one, any non-zero answer means locked.
bool CDocMedia::Locked() { return host_ != nullptr && host_->CustomMessage(kHostLocked, 0, 0) != 0; }

void CDocMedia::SetDataPoint(const std::wstring& key) { CDataPoint::SetDataPoint(key, std::wstring()); }

void CDocMedia::ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) {
  dialogs_.ShareFile(owner, item, form);
}

void CDocMedia::ShareLink(plat::HWND owner, const ShareRequest& item) { dialogs_.ShareLink(owner, item); }

bool CDocMedia::IsDownloading(int source, const std::wstring& parentId, const std::wstring& contentId) {
  CUpDownloadSetter* store = AreaStore(host_, source);
  // With no store for the source the file counts as not downloading.
  return store != nullptr && store->IsDownloading(parentId, contentId);
}

bool CDocMedia::QueueDownload(plat::HWND, const MediaPlayInfo& item) {
  if (host_ == nullptr) return false;
  tagDownLoadFireParam request;
  // Source 1 gives kind 4, source 2 gives kind 7, and any other source gives 0.
  request.nEventKind = KindOf(item.source);
  request.nSource = item.source;
  // Starts as accepted. The host refuses by setting it to 0 during the call; if it leaves the
  // field alone, the download counts as queued.
  request.nResult = 1;
  tagDownLoadFireItem file;
  file.strId = item.contentId;
  file.strName = item.contentName;
  file.strParentId = item.parentId;
  file.strDigest = item.digest;
  file.strCloudPath = item.idPath;
  file.nSize = item.size;
  DownLoadFireItems items{file};
  // Both records are locals passed by address, so they are valid only until this call returns. The
  // call's own return value is not used.
  host_->CustomMessage(kHostTransfer, reinterpret_cast<plat::WPARAM>(&request), reinterpret_cast<plat::LPARAM>(&items));
  return request.nResult != 0;
}

void CDocMedia::ShowTip(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT icon) {
  // The manager tests the lock before it uses its tip seam, but the video window calls this method
  // directly, so the test is needed here too.
  if (Locked()) return;
  UMessageBox(parent, text.c_str(), caption.c_str(), kOkAloneWithCheck, icon, 0, 0, L"下次不再提示", nullptr);
}

int CDocMedia::HostCode(int code, plat::WPARAM w, plat::LPARAM l) {
  // No host gives 0, which a caller cannot tell from a host that answers 0.
  return host_ != nullptr ? host_->CustomMessage(code, w, l) : 0;
}
