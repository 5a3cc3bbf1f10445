#pragma once

#include "FileManager/IDocDialogs.h"
#include "Log/Log.h"

// The module's sharing dialogs, photo preview and media player for the file-manager page.
// Their windows are not part of the client yet: each request is logged and dropped (a
// dialog counts as cancelled). GUI thread.
class CDocDialogs final : public IDocDialogs {
 public:
  CDocDialogs() = default;
  CDocDialogs(const CDocDialogs&) = delete;
  CDocDialogs& operator=(const CDocDialogs&) = delete;

  // Item operations.
  void ShowPhotoView(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) override;
  plat::HWND PhotoViewWindow() override { return nullptr; }
  bool HasMediaPlayer() override { return false; }
  void PlayVideoItem(const VideoPlayRequest& request) override;
  void PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& viewRect) override;
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) override;
  void ShareLink(plat::HWND owner, const ShareRequest& item) override;

  // Navigation.
  void ShowShareLink(plat::HWND owner, const CacheLinkItem& link) override;

  // Events of the cache, the transfers and the host.
  void PlayVideo(plat::WPARAM) override { Dropped(L"PlayVideo"); }
  void PlayAudio(plat::WPARAM) override { Dropped(L"PlayAudio"); }
  void ShowVideoState(plat::WPARAM) override { Dropped(L"ShowVideoState"); }
  void ShowAudioState(plat::WPARAM) override { Dropped(L"ShowAudioState"); }

 private:
  static void Dropped(const wchar_t* request) {
    MGR_LOG(CLog::kInfo, L"CDocDialogs", L"no media player: %s dropped", request);
  }
};
