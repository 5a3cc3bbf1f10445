#pragma once

#include <string>
#include <vector>

#include "plat/WinTypes.h"

struct ThumbRequest;

// What the photo preview asks of the catalogue and the user beyond the player host
// (IPlayerHost: sharing, downloads, notices, data points, host codes). GUI thread.
class IPhotoViewHost {
 public:
  virtual bool NetworkUp() = 0;
  // The delete question (OK and Cancel, "下次不再提示"); 1 for OK.
  virtual int AskDelete(plat::HWND parent) = 0;
  // The thumbnails the strip misses, for the opener's folder.
  virtual void AddThumbTasks(const std::wstring& folderId, std::vector<ThumbRequest> requests) = 0;
  // Deletes the cloud file (an id, or an id path); the cache answers replyWindow with
  // WM_DELETE_FILE.
  virtual void DeleteFile(const std::wstring& fileId, plat::HWND replyWindow) = 0;
  // The ids whose large pictures were downloaded while the preview was open.
  virtual void UpdateBigThumbState(const std::vector<std::wstring>& fileIds) = 0;

 protected:
  ~IPhotoViewHost() = default;
};
