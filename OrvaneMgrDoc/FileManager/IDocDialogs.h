#pragma once

#include <string>

#include "plat/WinTypes.h"

struct CacheItem;
struct CacheLinkItem;

// The sharing dialogs, the photo preview and the media player the file-manager window
// opens. Each dialog runs modally on the GUI thread.
class IDocDialogs {
 public:
  // Item operations.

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
