/*
 * Makes temporary ids for elements that have no real id yet and remembers which real id later took
 * the place of each. ReplaceToRealID records the pair and then rewrites the store, while
 * FindRealId answers from the in-memory map under its own lock. The map lasts until the task item
 * table is empty.
 */
#include <cstdint>
#include <cstring>

#include "Cache/Transfer/TransferEntryMerge.h"
#include "Transport/Records/TransportLog.h"
#include "Transport/TransportManager/CTransportManager.h"
#include "plat/Format.h"
#include "plat/Random.h"

namespace {

constexpr const wchar_t* kVirtualIdMark = L"VID_";

}  // namespace

std::wstring CTransportManager::CreateVirtualID() {
  const std::string bytes = plat::RandomBytes(16);
  // Too few random bytes give an empty id, which the caller has to check for.
  if (bytes.size() != 16) return {};
  std::uint8_t b[16];
  std::memcpy(b, bytes.data(), sizeof b);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  const unsigned data1 = (unsigned{b[0]} << 24) | (unsigned{b[1]} << 16) | (unsigned{b[2]} << 8) | b[3];
  const unsigned data2 = (unsigned{b[4]} << 8) | b[5];
  const unsigned data3 = (unsigned{b[6]} << 8) | b[7];
  return kVirtualIdMark + plat::Format(L"%08X%04X%04x%02X%02X%02X%02X%02X%02X%02X%02X", data1, data2, data3, b[8], b[9],
                                       b[10], b[11], b[12], b[13], b[14], b[15]);
}

bool CTransportManager::ReplaceToRealID(const std::wstring& parentId, const std::wstring& virtualId,
                                        const std::wstring& realId, bool shared) {
  {
    std::lock_guard<std::mutex> hold(vidLock_);
    // The pair is recorded before the store is touched, so it can be found even if the store
    // update fails. A second call for the same virtual id keeps the first real id.
    virtualIds_.emplace(virtualId, realId);
  }
  CUpDownloadSetter* store = Store(shared ? kShareStore : kOwnStore);
  if (store != nullptr && ReplaceVirtualId(realId, *store, parentId, virtualId) == 0) return true;
  TMGR_LOG(CLog::kError, L"CTransportManager::ReplaceToRealID", L"ReplaceToRealID, PId:%s, VId:%s, RId:%s", parentId,
           virtualId, realId);
  return false;
}

bool CTransportManager::FindRealId(const std::wstring& virtualId, std::wstring& realId) {
  std::lock_guard<std::mutex> hold(vidLock_);
  auto found = virtualIds_.find(virtualId);
  if (found == virtualIds_.end()) return false;
  realId = found->second;
  return true;
}

void CTransportManager::ClearVirtualIdsWhenIdle() {
  if (!IsTaskItemTableEmpty()) return;
  std::lock_guard<std::mutex> hold(vidLock_);
  virtualIds_.clear();
}
