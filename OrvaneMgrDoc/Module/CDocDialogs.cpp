#include "Module/CDocDialogs.h"

#include "Cache/CacheLinkItem.h"
#include "Log/Log.h"

void CDocDialogs::ShowShareLink(plat::HWND, const CacheLinkItem& link) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::ShowShareLink", L"no share-link dialog yet: link %s", link.Id.c_str());
}

void CDocDialogs::ShowPhotoView(plat::HWND, const PhotoViewRequest& request, const std::vector<CacheItem*>&) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::ShowPhotoView", L"no photo preview yet: picture %d", request.index);
}

void CDocDialogs::PlayVideoItem(const VideoPlayRequest& request) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::PlayVideoItem", L"no media player yet: video %s", request.id);
}

void CDocDialogs::PlayMediaItem(const std::wstring& id, const std::wstring&, const plat::ui::RECT&) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::PlayMediaItem", L"no media player yet: audio %s", id);
}

void CDocDialogs::ShareFile(plat::HWND, const ShareRequest& item, const std::wstring& form) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::ShareFile", L"no share dialog (%s) yet: item %s", form, item.id);
}

void CDocDialogs::ShareLink(plat::HWND, const ShareRequest& item) {
  MGR_LOG(CLog::kInfo, L"CDocDialogs::ShareLink", L"no share-link dialog yet: item %s", item.id);
}
