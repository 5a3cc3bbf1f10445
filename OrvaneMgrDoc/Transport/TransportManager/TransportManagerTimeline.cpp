#include <algorithm>

#include "Transport/TransportManager/CTransportManager.h"
#include "Transport/TransportManager/TimelineObjects.h"
#include "Untils/Untils.h"

namespace {

constexpr std::size_t kObjectsPerEvent = 8;
constexpr const wchar_t* kUploadEvent = L"1";
constexpr const wchar_t* kDownloadEvent = L"12";

}  // namespace

void CTransportManager::AddTimelineEntry(const TimelineEntry& entry) {
  std::lock_guard<std::mutex> hold(timelineLock_);
  timeline_[entry.Upload != 0 ? 1 : 0][entry.ParentId].push_back(entry);
}

// The tables are taken out under the lock and sent without it: the name paths wait for the
// cache, and the workers that file entries must not wait for them.
int CTransportManager::SendTimelineEvents() {
  ClearVirtualIdsWhenIdle();
  TimelineTable uploads;
  TimelineTable downloads;
  {
    std::lock_guard<std::mutex> hold(timelineLock_);
    uploads.swap(timeline_[1]);
    downloads.swap(timeline_[0]);
  }
  int result = -1;
  SendTimelineTable(uploads, kUploadEvent, result);
  SendTimelineTable(downloads, kDownloadEvent, result);
  return result;
}

// One event per key, in key order; result takes each NewEvent's result.
void CTransportManager::SendTimelineTable(const TimelineTable& table, const wchar_t* eventType, int& result) {
  for (const auto& [parentId, entries] : table) {
    tagNewEventReq event;
    event.strReserved = CurrentAccount();
    event.eventType = eventType;
    const std::size_t written = std::min(entries.size(), kObjectsPerEvent);
    for (std::size_t i = 0; i < written; ++i) {
      const TimelineEntry& entry = entries[i];
      const std::wstring extension = Untils::GetFileExt(entry.Name);
      const int type = seams_.fileTypeCode && !extension.empty() ? seams_.fileTypeCode(extension) : 0;
      event.subObjects += TimelineObjItem(entry, type);
    }
    const int area = written != 0 ? entries[written - 1].Area : 0;
    event.space = seams_.namePath ? seams_.namePath(area, parentId) : std::wstring();
    event.objectNum = std::to_wstring(entries.size());
    if (seams_.newEvent) result = seams_.newEvent(event);
  }
}
