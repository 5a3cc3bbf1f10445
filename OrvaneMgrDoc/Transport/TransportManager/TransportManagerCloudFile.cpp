#include "Transport/TransportManager/CTransportManager.h"

bool CTransportManager::QueryCloudFile(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                                       std::wstring& version) {
  return seams_.queryCloudFile && seams_.queryCloudFile(folderId, id, etag, version);
}
