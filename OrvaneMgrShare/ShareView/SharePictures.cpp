/*
 * Picks the picture path for an empty share list; data that is null or has no cache counts as
 * sent, and an empty program folder gives an empty path.
 */
#include "ShareView/SharePictures.h"

#include "Cache/CacheType.h"
#include "Cache/Manager/CCacheManager.h"
#include "mfcctrl/View/CDataManager.h"

std::wstring EmptySharePicture(const std::wstring& programDir, const CDataManager* data) {
  if (programDir.empty()) return {};
  const bool received = data != nullptr && data->Cache() != nullptr && data->Cache()->GetCacheType() == kReceivedSharesCache;
  return programDir + (received ? L"/images/ShareImg/EmptyReceiveShare.png" : L"/images/ShareImg/EmptySentShare.png");
}
