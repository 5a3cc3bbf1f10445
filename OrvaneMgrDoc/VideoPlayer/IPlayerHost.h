#pragma once

#include <string>

#include "FileManager/DocItemRequests.h"
#include "VideoPlayer/MediaPlayInfo.h"
#include "plat/WinTypes.h"

// What the video player window asks of its module. GUI thread; the dialogs run modally.
class IPlayerHost {
 public:
  // A usage data point with no source text.
  virtual void SetDataPoint(const std::wstring& key) = 0;
  // The sharing dialogs over owner (form: the file-share dialog's skin form).
  virtual void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) = 0;
  virtual void ShareLink(plat::HWND owner, const ShareRequest& item) = 0;
  // Whether the item is already in the download list of its source's store.
  virtual bool IsDownloading(int source, const std::wstring& parentId, const std::wstring& contentId) = 0;
  // Queues the item's download, asking owner's user for the folder unless the account
  // always uses one; false when the user cancelled.
  virtual bool QueueDownload(plat::HWND owner, const MediaPlayInfo& item) = 0;
  // A notice box ("下次不再提示" check box, OK alone) over parent; nothing while the user
  // interface is locked.
  virtual void ShowTip(plat::HWND parent, const std::wstring& text, const std::wstring& caption, plat::UINT icon) = 0;
  // A code of the host program (1144 the main window's rectangle into w, 1127).
  virtual int HostCode(int code, plat::WPARAM w, plat::LPARAM l) = 0;

 protected:
  ~IPlayerHost() = default;
};
