#include "Module/CDocDialogs.h"

#include "Log/Log.h"
#include "MediaPlay/MediaReport.h"
#include "Module/CDocMedia.h"

namespace {

const MediaReport* Report(plat::WPARAM record) { return reinterpret_cast<const MediaReport*>(record); }

}  // namespace

void CDocDialogs::ShowPhotoView(plat::HWND, const PhotoViewRequest& request, const std::vector<CacheItem*>&) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::ShowPhotoView", L"no photo preview yet: picture %d", request.index);
}

void CDocDialogs::PlayVideoItem(const VideoPlayRequest& request) {
  if (media_ != nullptr) media_->Manager().PlayVideoItem(request);
}

void CDocDialogs::PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& viewRect) {
  if (media_ != nullptr) media_->Manager().PlayMediaItem({id, text, viewRect});
}

void CDocDialogs::PlayVideo(plat::WPARAM record) {
  if (media_ != nullptr && record != 0) media_->Manager().ShowVideoError(Report(record)->value);
}

void CDocDialogs::PlayAudio(plat::WPARAM record) {
  if (media_ != nullptr && record != 0) media_->Manager().ShowAudioError(Report(record)->value);
}

void CDocDialogs::ShowVideoState(plat::WPARAM record) {
  if (media_ != nullptr && record != 0) media_->Manager().ShowVideoState(*Report(record));
}

void CDocDialogs::ShowAudioState(plat::WPARAM record) {
  if (media_ != nullptr && record != 0) media_->Manager().ShowAudioState(*Report(record));
}
