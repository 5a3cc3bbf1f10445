#pragma once

#include "FileManager/IDocDialogs.h"
#include "Log/Log.h"

class CDocMedia;

// The module's sharing dialogs, photo preview and media player for the file-manager page.
// The players go to the module's media (while it is set); the sharing windows are not part
// of the client yet: such a request is logged and dropped (a dialog counts as cancelled).
// GUI thread.
class CDocDialogs final : public IDocDialogs {
 public:
  CDocDialogs() = default;
  CDocDialogs(const CDocDialogs&) = delete;
  CDocDialogs& operator=(const CDocDialogs&) = delete;

  // The media players; null drops play requests. Must outlive its use.
  void SetMedia(CDocMedia* media) { media_ = media; }

  // Item operations.
  void ShowPhotoView(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) override;
  plat::HWND PhotoViewWindow() override { return nullptr; }
  bool HasMediaPlayer() override { return media_ != nullptr; }
  void PlayVideoItem(const VideoPlayRequest& request) override;
  void PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& viewRect) override;
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) override;
  void ShareLink(plat::HWND owner, const ShareRequest& item) override;

  // Navigation.
  void ShowShareLink(plat::HWND owner, const CacheLinkItem& link) override;

  // Events of the cache, the transfers and the host.
  // A MediaReport of the playback manager: 1221, 1222 a result code, 1223, 1224 a state.
  void PlayVideo(plat::WPARAM record) override;
  void PlayAudio(plat::WPARAM record) override;
  void ShowVideoState(plat::WPARAM record) override;
  void ShowAudioState(plat::WPARAM record) override;

 private:
  CDocMedia* media_ = nullptr;
};
