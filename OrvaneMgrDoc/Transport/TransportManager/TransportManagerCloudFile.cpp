#include "Cache/CacheFile.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "plat/Text.h"

namespace {

// The digest of no content: a file the service lists with it holds none of its bytes,
// whatever size it shows (one announced whose bytes never arrived).
constexpr wchar_t kNoContentMd5[] = L"D41D8CD98F00B204E9800998ECF8427E";

bool HoldsNoContent(const CacheFile& listed) {
  return listed.ContentSize == 0 || plat::ToUpper(listed.Digest) == kNoContentMd5;
}

}  // namespace

bool CTransportManager::QueryCloudFile(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                                       std::wstring& version) {
  return seams_.queryCloudFile && seams_.queryCloudFile(folderId, id, etag, version);
}

bool CTransportManager::DropEmptyCloudCopy(const TaskElementRecord& element) {
  if (element.TotalSize <= 0 || element.ElementId.empty() || element.ElementId.rfind(L"VID_", 0) == 0) return false;
  if (!seams_.cloudFileRecord || !seams_.deleteCloud) return false;
  const bool shared = !element.SharePath.empty();
  const std::unique_ptr<CacheFile> listed = seams_.cloudFileRecord(element.ParentId, element.ElementId, shared);
  if (!listed || !HoldsNoContent(*listed)) return false;
  TMGR_LOG(CLog::kInfo, L"CTransportManager::DropEmptyCloudCopy", L"上传失败后删除云端的空文件，%s%s", element.ElementPath,
           element.ElementName);
  return seams_.deleteCloud(element.ElementId, false, shared);
}
