/*
 * Carries a play request from the click to the player in two halves. PlayVideoItem and
 * PlayMediaItem note the id in Shared and send a Context with the query; the reply handlers
 * compare that id, turn the answer into a MediaReport and send it to the notify window. The
 * window's handler then calls a Show method, which clears the id and starts the player or shows a
 * box. Shared joins the halves and its lock guards the ids, the window and the alive flag. An
 * empty id means that no request is in progress.
 */
#include "MediaPlay/CMediaPlayManager.h"

#include <cwctype>

#include "Log/Log.h"
#include "plat/msg/Messaging.h"

// Owned jointly by the manager and the Context of each request, so a reply that comes after the
// manager is gone still finds a valid lock and reads alive as false.
struct CMediaPlayManager::Shared {
  std::mutex lock;
  bool alive = true;
  plat::HWND notify = nullptr;
  std::wstring video;
  std::wstring audio;
};

// The user data of one getFile request; the reply handler owns it.
struct CMediaPlayManager::Context {
  std::shared_ptr<Shared> shared;
  VideoPlayRequest video;
  int source = 0;
  std::wstring audioId;
};

namespace {

constexpr wchar_t kNotInstalled[] = L"您还没有安装flash播放器，请安装后再试！";

// State 5 never comes from WaitState; the reply handler sets it when no address is left. State 3
// does not get here, as ShowVideoState takes it for the player, and 0 falls to the default text.
const wchar_t* VideoStateText(int state) {
  switch (state) {
    case 1: return L"视频转码失败，请稍后重试！";
    case 2: return L"视频审核中，请稍后重试！";
    case 4: return L"视频已经被屏蔽！";
    case 5: return L"该视频暂不支持在线播放，请下载至本地观看!";
    default: return L"视频转码中，请稍后重试！";
  }
}

const wchar_t* AudioStateText(int state) {
  switch (state) {
    case 1: return L"音频转码失败，请稍后重试！";
    case 2: return L"音频审核中，请稍后重试！";
    case 4: return L"音频已经被屏蔽！";
    case 5: return L"该音频暂不支持在线播放，请下载至本地播放!";
    default: return L"音频转码中，请稍后重试！";
  }
}

std::wstring TrimLeft(const std::wstring& text) {
  std::size_t start = 0;
  while (start < text.size() && std::iswspace(text[start])) ++start;
  return text.substr(start);
}

// The state a transfer state names; -1 for "3" and any other text (the file can play).
int WaitState(const std::wstring& transferState) {
  if (transferState == L"0") return 0;
  if (transferState == L"1") return 1;
  if (transferState == L"2") return 2;
  if (transferState == L"4") return 4;
  return -1;
}

}  // namespace

CMediaPlayManager::CMediaPlayManager(Seams seams) : seams_(std::move(seams)), shared_(std::make_shared<Shared>()) {}

// Replies that take the lock after this find alive false and are dropped without touching the
// manager.
CMediaPlayManager::~CMediaPlayManager() {
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->alive = false;
}

void CMediaPlayManager::SetNotifyWindow(plat::HWND window) {
  std::lock_guard<std::mutex> guard(shared_->lock);
  shared_->notify = window;
}

std::wstring CMediaPlayManager::CurrentVideoId() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->video;
}

std::wstring CMediaPlayManager::CurrentAudioId() const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->audio;
}

bool CMediaPlayManager::IsFlashInstalled() { return seams_.backendAvailable && seams_.backendAvailable(); }

bool CMediaPlayManager::Installed() {
  // Only a positive answer is kept. While the backend is missing each request asks again, so one
  // installed later is found without a restart.
  if (!installed_) installed_ = IsFlashInstalled();
  return installed_;
}

// The member pointer picks the video or the audio id, so one medium never blocks the other. With
// "a" in progress, "a" again returns false, while "b" overwrites it and the later reply for "a"
// fails StillCurrent. An empty id with nothing in progress also returns false.
bool CMediaPlayManager::Begin(std::wstring Shared::*current, const std::wstring& id) {
  std::lock_guard<std::mutex> guard(shared_->lock);
  if ((*shared_).*current == id) return false;
  (*shared_).*current = id;
  return true;
}

void CMediaPlayManager::End(std::wstring Shared::*current) {
  std::lock_guard<std::mutex> guard(shared_->lock);
  ((*shared_).*current).clear();
}

tagGetContentInfoParam CMediaPlayManager::Param(const std::wstring& id, const std::wstring& path) const {
  tagGetContentInfoParam param;
  param.contentID = id;
  if (seams_.account) param.ownerMSISDN = seams_.account();
  param.path = path;
  return param;
}

void CMediaPlayManager::PlayVideoItem(const VideoPlayRequest& request, int source) {
  if (seams_.dataPoint) seams_.dataPoint(L"Term.Mgr.VideoPlay");
  if (!Installed()) {
    ShowTip(kNotInstalled, L"Lumeo管家");
    return;
  }
  // A failed creation leaves video_ null: this request still goes on, ShowVideoState checks the
  // pointer, and the next request tries again.
  if (!video_ && seams_.makeVideo) video_ = seams_.makeVideo();
  if (!Begin(&Shared::video, request.id)) return;
  videoSource_ = source;
  auto context = std::make_unique<Context>(Context{shared_, request, source, {}});
  const int rc = seams_.getFile ? seams_.getFile(Param(request.id, request.cloudPath), &OnVideoReply, context.get()) : -1;
  // A zero result hands the context to OnVideoReply, which frees it. With any other result it
  // stays owned here, so getFile must not call back after a failure.
  if (rc == 0) {
    context.release();
    return;
  }
  // Also clears the id noted by Begin; otherwise a second try at the same video would be ignored
  // as a repeat.
  ShowVideoError(rc);
}

void CMediaPlayManager::PlayMediaItem(const AudioPlayRequest& request) {
  if (seams_.dataPoint) seams_.dataPoint(L"Term.Mgr.MediaPlay");
  if (!Installed()) {
    ShowTip(kNotInstalled, L"Lumeo管家");
    return;
  }
  if (!audio_ && seams_.makeAudio) audio_ = seams_.makeAudio();
  if (!Begin(&Shared::audio, request.contentId)) return;
  // The anchor counts as unset while its width and height are both zero. The first request with a
  // real rectangle, say left 0, top 0, right 800, bottom 600, puts the window's bottom right
  // corner at 800, 600; later requests leave the window where it is.
  const bool unplaced = audioAnchor_.right == audioAnchor_.left && audioAnchor_.bottom == audioAnchor_.top;
  if (audio_ && unplaced) {
    audioAnchor_ = request.anchor;
    audio_->MoveBottomRightTo(audioAnchor_.right, audioAnchor_.bottom);
  }
  auto context = std::make_unique<Context>(Context{shared_, {}, 0, request.contentId});
  const int rc = seams_.getFile ? seams_.getFile(Param(request.contentId, request.idPath), &OnAudioReply, context.get()) : -1;
  if (rc == 0) {
    context.release();
    return;
  }
  ShowAudioError(rc);
}

void CMediaPlayManager::Report(const Context& context, plat::UINT message, MediaReport& report) {
  plat::HWND notify = nullptr;
  {
    // The lock is released before SendMessage, which waits for the window's handler. That handler
    // calls a Show method that takes the same lock in End, so holding it here would deadlock. The
    // wait also keeps the caller's local report valid for the handler.
    std::lock_guard<std::mutex> guard(context.shared->lock);
    if (!context.shared->alive) return;
    notify = context.shared->notify;
  }
  if (notify != nullptr) plat::SendMessage(notify, message, reinterpret_cast<plat::WPARAM>(&report), 0);
}

namespace {

// Whether the reply still belongs to the request in progress; an older one is dropped and
// leaves the newer request alone.
bool StillCurrent(std::mutex& lock, const bool& alive, const std::wstring& current, const std::wstring& id) {
  // Both alive and current come by reference so that they are read under the lock, not when the
  // call is made.
  std::lock_guard<std::mutex> guard(lock);
  return alive && current == id;
}

}  // namespace

void CMediaPlayManager::OnVideoReply(int status, tagGetContentInfoRet* ret, void* user) {
  // Takes back the pointer released by PlayVideoItem, so every return below frees the context.
  const std::unique_ptr<Context> context(static_cast<Context*>(user));
  if (context == nullptr) return;
  Shared& shared = *context->shared;
  if (!StillCurrent(shared.lock, shared.alive, shared.video, context->video.id)) {
    MGR_LOG(CLog::kInfo, L"CMediaPlayManager::OnVideoReply", L"reply for %s dropped", context->video.id);
    return;
  }
  MediaReport report;
  if (status != 0 || ret == nullptr) {
    // A reply with status 0 but no record is reported as -1, the same code as a missing getFile.
    report.value = status != 0 ? status : -1;
    Report(*context, kVideoError, report);
    return;
  }
  const int state = WaitState(ret->transferstate);
  report.value = state;
  // Transfer state "3" gives -1 here, and the value is then set by the addresses: one filled
  // address makes it 3 and starts the player, three blank ones make it 5. State "2" skips this and
  // is reported as 2 with an empty item.
  if (state < 0) {
    const VideoPlayRequest& r = context->video;
    report.video = {r.parentId, r.id, ret->contentName, TrimLeft(ret->presentHURL), TrimLeft(ret->presentURL),
                    TrimLeft(ret->presentLURL), context->source, r.shared, r.digest, r.size, r.cloudPath};
    // The addresses are already trimmed, so one made only of spaces counts as missing.
    const bool none = report.video.highUrl.empty() && report.video.standardUrl.empty() && report.video.lowUrl.empty();
    report.value = none ? 5 : kMediaPlayable;
  }
  Report(*context, kVideoState, report);
}

void CMediaPlayManager::OnAudioReply(int status, tagGetContentInfoRet* ret, void* user) {
  const std::unique_ptr<Context> context(static_cast<Context*>(user));
  if (context == nullptr) return;
  Shared& shared = *context->shared;
  if (!StillCurrent(shared.lock, shared.alive, shared.audio, context->audioId)) {
    MGR_LOG(CLog::kInfo, L"CMediaPlayManager::OnAudioReply", L"reply for %s dropped", context->audioId);
    return;
  }
  MediaReport report;
  if (status != 0 || ret == nullptr) {
    report.value = status != 0 ? status : -1;
    Report(*context, kAudioError, report);
    return;
  }
  const int state = WaitState(ret->transferstate);
  report.value = state;
  if (state < 0) {
    // The id asked for stands in when the record names none.
    report.song = {ret->contentID.empty() ? context->audioId : ret->contentID, ret->contentName, TrimLeft(ret->presentURL)};
    report.value = report.song.url.empty() ? 5 : kMediaPlayable;
  }
  Report(*context, kAudioState, report);
}

void CMediaPlayManager::ShowTip(const std::wstring& text, const std::wstring& caption) {
  // A tip that comes while another is still open is dropped, not queued, so boxes do not pile up
  // when the open one lets messages through.
  if (showingTip_ || (seams_.locked && seams_.locked()) || !seams_.tip) return;
  plat::HWND parent = nullptr;
  {
    std::lock_guard<std::mutex> guard(shared_->lock);
    parent = shared_->notify;
  }
  showingTip_ = true;
  seams_.tip(parent, text, caption);
  showingTip_ = false;
}

void CMediaPlayManager::ShowVideoError(int code) {
  End(&Shared::video);
  ShowTip(seams_.errorText ? seams_.errorText(code) : std::wstring(), L"视频播放");
}

void CMediaPlayManager::ShowAudioError(int code) {
  End(&Shared::audio);
  ShowTip(seams_.errorText ? seams_.errorText(code) : std::wstring(), L"音频播放");
}

void CMediaPlayManager::ShowVideoState(const MediaReport& report) {
  // Cleared before the box opens, so the same video can be requested again while the box is still
  // up.
  End(&Shared::video);
  if (report.value != kMediaPlayable) {
    ShowTip(VideoStateText(report.value), L"视频播放");
    return;
  }
  // While the interface is locked the video is dropped without a word.
  if (video_ && !(seams_.locked && seams_.locked())) video_->ShowMedia(report.video);
}

void CMediaPlayManager::ShowAudioState(const MediaReport& report) {
  End(&Shared::audio);
  if (report.value != kMediaPlayable) {
    ShowTip(AudioStateText(report.value), L"音频播放");
    return;
  }
  // The audio counterpart of the video rule: no player or a locked interface means the song is
  // dropped, though its id is already cleared.
  if (audio_ && !(seams_.locked && seams_.locked())) audio_->Play(report.song);
}
