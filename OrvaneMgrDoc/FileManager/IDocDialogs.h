#pragma once

#include <string>
#include <vector>

#include "FileManager/DocItemRequests.h"
#include "plat/WinTypes.h"
#include "plat/ui/Geometry.h"

struct CacheItem;
struct CacheLinkItem;

// The sharing dialogs, the photo preview and the media player the file-manager window
// opens. Each dialog runs modally on the GUI thread.
class IDocDialogs {
 public:
  // Item operations.
  // The photo preview over owner for the shown list; PhotoViewWindow is its window while
  // it runs, else null.
  virtual void ShowPhotoView(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) = 0;
  virtual plat::HWND PhotoViewWindow() = 0;
  // The media player: whether it exists, a video, an audio file near the view's rectangle.
  virtual bool HasMediaPlayer() = 0;
  virtual void PlayVideoItem(const VideoPlayRequest& request) = 0;
  virtual void PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& viewRect) = 0;
  // The sharing dialogs over owner; the form is the file-share dialog's skin form.
  virtual void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) = 0;
  virtual void ShareLink(plat::HWND owner, const ShareRequest& item) = 0;

  // Navigation.
  // The share-link dialog over an existing link (its name, id, folder flag, extraction
  // code and address), owned by owner.
  virtual void ShowShareLink(plat::HWND owner, const CacheLinkItem& link) = 0;

  // Events of the cache, the transfers and the host.
  // The media player's messages 1221 to 1224 with their record (the player reads it);
  // nothing while there is no player.
  virtual void PlayVideo(plat::WPARAM record) = 0;
  virtual void PlayAudio(plat::WPARAM record) = 0;
  virtual void ShowVideoState(plat::WPARAM record) = 0;
  virtual void ShowAudioState(plat::WPARAM record) = 0;

 protected:
  ~IDocDialogs() = default;
};
