/*
 * Forwards the page's preview and playback requests, and the playback reports that come back as
 * messages, to the module's preview and media objects. A request goes out through PlayVideoItem or
 * PlayMediaItem; its result returns later through one of the four handlers that take a record.
 */
#include "Module/CDocDialogs.h"

#include "Log/Log.h"
#include "MediaPlay/MediaReport.h"
#include "Module/CDocMedia.h"
#include "Module/CDocPhotoView.h"

namespace {

// The record belongs to the sender and is valid only during the send, so the handlers use it at
// once and keep no pointer. They test for 0 before they dereference the result.
const MediaReport* Report(plat::WPARAM record) { return reinterpret_cast<const MediaReport*>(record); }

}  // namespace

void CDocDialogs::ShowPhotoView(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) {
  if (photos_ != nullptr) photos_->Show(owner, request, items);
}

plat::HWND CDocDialogs::PhotoViewWindow() { return photos_ != nullptr ? photos_->Window() : nullptr; }

void CDocDialogs::PlayVideoItem(const VideoPlayRequest& request) {
  if (media_ != nullptr) media_->Manager().PlayVideoItem(request, request.source);
}

void CDocDialogs::PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& viewRect) {
  if (media_ != nullptr) media_->Manager().PlayMediaItem({id, text, viewRect});
}

// Despite the name this starts no playback: it handles 1221, where value is a result code to be
// shown as an error.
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
