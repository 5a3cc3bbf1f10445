#pragma once

#include "FileManager/IDocDialogs.h"
#include "Log/Log.h"
#include "Module/CDocShareDialogs.h"

class CDocMedia;
class CDocPhotoView;

// The module's sharing dialogs, photo preview and media player for the file-manager page.
// The sharing dialogs are CDocShareDialogs'; the players and the photo preview go to the
// module's media and preview (while they are set). GUI thread; the session outlives the
// object.
class CDocDialogs final : public IDocDialogs {
 public:
  explicit CDocDialogs(CDocSession& session) : share_(session) {}
  CDocDialogs(const CDocDialogs&) = delete;
  CDocDialogs& operator=(const CDocDialogs&) = delete;

  // The module's skin and host, before the page opens a dialog.
  void Attach(plat::skin::Skin* skin, IApplication* host) { share_.Attach(skin, host); }
  // The media players and the photo preview; null drops their requests. Must outlive
  // their use.
  void SetMedia(CDocMedia* media, CDocPhotoView* photos) {
    media_ = media;
    photos_ = photos;
  }

  // Item operations.
  void ShowPhotoView(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) override;
  plat::HWND PhotoViewWindow() override;
  bool HasMediaPlayer() override { return media_ != nullptr; }
  void PlayVideoItem(const VideoPlayRequest& request) override;
  void PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& viewRect) override;
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) override {
    share_.ShareFile(owner, item, form);
  }
  void ShareLink(plat::HWND owner, const ShareRequest& item) override { share_.ShareLink(owner, item); }

  // Navigation.
  void ShowShareLink(plat::HWND owner, const CacheLinkItem& link) override { share_.ShowShareLink(owner, link); }

  // Events of the cache, the transfers and the host.
  // A MediaReport of the playback manager: 1221, 1222 a result code, 1223, 1224 a state.
  void PlayVideo(plat::WPARAM record) override;
  void PlayAudio(plat::WPARAM record) override;
  void ShowVideoState(plat::WPARAM record) override;
  void ShowAudioState(plat::WPARAM record) override;

 private:
  CDocMedia* media_ = nullptr;
  CDocShareDialogs share_;
  CDocPhotoView* photos_ = nullptr;
};
