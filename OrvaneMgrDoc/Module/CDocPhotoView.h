#pragma once

#include <vector>

#include "FileManager/DocItemRequests.h"
#include "PhotoView/IPhotoViewHost.h"

class CCacheManager;
class IPlayerHost;
struct CacheItem;

// The photo preview: runs CPhotoViewDlg in the request's mode over the listing sent with it, with the
// process's preview-picture downloader, the catalogue cache for thumbnails (its own thumbnail
// folder, whichever page sent the listing), the cache of the view that sent the listing for
// deletes (the catalogue cache when the request names none), and the media host for sharing,
// downloads and notices. GUI thread; cache and host outlive it, the request's cache the
// preview.
class CDocPhotoView final : public IPhotoViewHost {
 public:
  CDocPhotoView(CCacheManager& cache, IPlayerHost& host) : cache_(cache), host_(host) {}
  CDocPhotoView(const CDocPhotoView&) = delete;
  CDocPhotoView& operator=(const CDocPhotoView&) = delete;

  // Runs the preview modally over owner; Window() is its window meanwhile.
  void Show(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items);
  plat::HWND Window() const { return window_; }

  // IPhotoViewHost
  bool NetworkUp() override;
  int AskDelete(plat::HWND parent) override;
  void AddThumbTasks(const std::wstring& folderId, std::vector<ThumbRequest> requests) override;
  void DeleteFile(const std::wstring& fileId, plat::HWND replyWindow) override;
  void UpdateBigThumbState(const std::vector<std::wstring>& fileIds) override;

 private:
  CCacheManager& cache_;
  IPlayerHost& host_;
  plat::HWND window_ = nullptr;
  CCacheManager* owner_ = nullptr;  // the request's cache while the preview runs
};
