/*
 * Translates transfer records into the items and state records that the file views show. State
 * codes come in upload and download pairs, and Pick chooses by the record's Upload flag. New and
 * removed elements become cache items, while later changes become state records whose code the
 * caller works out first and passes in. The functions keep no state and take no locks, so the
 * caller must keep the record from changing meanwhile.
 */
#include "Transport/TransportManager/TransferStateItems.h"

#include "Cache/Transfer/TransferStateCode.h"

namespace {

std::int32_t Pick(int upload, TransferStateCode up, TransferStateCode down) { return upload != 0 ? up : down; }

CacheItemPtr KindItem(const TaskElementRecord& element) {
  return NewCacheItem(element.IsDirectory != 0 ? kCacheItemFolder : kCacheItemFile);
}

}  // namespace

short TransferProgress(std::int64_t completedSize, std::int64_t totalSize) {
  // Keeps the division below from dividing by zero.
  if (totalSize == 0) return 0;
  const auto done = static_cast<std::uint64_t>(completedSize);
  const auto total = static_cast<std::uint64_t>(totalSize);
  // Unlike a total of zero, overshoot counts as complete. Below that the percentage is cut, not
  // rounded: 999 of 1000 gives 99, so 100 needs every byte.
  if (done > total) return 100;
  // done * 100 in 128 bits: a total near the 64-bit limit must not wrap.
  return static_cast<short>(static_cast<unsigned __int128>(done) * 100 / total);
}

std::int32_t NewElementCode(int state, int upload) {
  if (state == TASK_STATE_FAILED) return Pick(upload, kUploadFailed, kDownloadFailed);
  if (state == TASK_STATE_PAUSED) return Pick(upload, kUploadPaused, kDownloadPaused);
  // Running and done elements land here too, because a new element is shown as waiting whatever
  // else its state says.
  return Pick(upload, kUploadWaiting, kDownloadWaiting);
}

std::int32_t ElementStateCode(int state, int upload) {
  switch (state) {
    case TASK_STATE_WAITING: return Pick(upload, kUploadWaiting, kDownloadWaiting);
    case TASK_STATE_RUNNING: return Pick(upload, kUploadRunning, kDownloadRunning);
    case TASK_STATE_DONE: return Pick(upload, kUploadDone, kDownloadDone);
    case TASK_STATE_FAILED: return Pick(upload, kUploadFailed, kDownloadFailed);
    // Paused, deleted and failed-but-retryable elements get 0; the paused codes come from
    // NewElementCode and ItemPauseCode.
    default: return 0;
  }
}

std::int32_t ItemPauseCode(bool paused, int upload) {
  return paused ? Pick(upload, kUploadPaused, kDownloadPaused) : Pick(upload, kUploadRunning, kDownloadRunning);
}

CacheItemPtr NewElementItem(const TaskElementRecord& element) {
  CacheItemPtr item = KindItem(element);
  item->Id = element.ElementId;
  item->Name = element.ElementName;
  item->ParentId = element.ParentId;
  item->ContentSize = static_cast<double>(static_cast<std::uint64_t>(element.TotalSize));
  item->Progress = TransferProgress(element.CompletedSize, element.TotalSize);
  item->State = NewElementCode(element.State, element.Upload);
  return item;
}

CacheItemPtr RemovedElementItem(const TaskElementRecord& element) {
  CacheItemPtr item = KindItem(element);
  item->Id = element.ElementId;
  return item;
}

TransferStateRecord ElementStateRecord(const TaskElementRecord& element, std::int32_t code) {
  TransferStateRecord record;
  record.Id = element.ElementId;
  // The display name wins when there is one, whereas NewElementItem uses ElementName throughout.
  record.Name = element.DisplayName.empty() ? element.ElementName : element.DisplayName;
  record.ParentId = element.ParentId;
  record.State = code;
  record.Progress = TransferProgress(element.CompletedSize, element.TotalSize);
  // The state overrides the byte count: a retried element that kept 40 of 100 bytes shows 0 while
  // it waits, and an empty file, computed as 0, shows 100 once done.
  if (element.State == TASK_STATE_WAITING) record.Progress = 0;
  if (element.State == TASK_STATE_DONE) record.Progress = 100;
  return record;
}

// Name stays empty here, and the progress is that of the whole item's bytes, not of the root
// element.
TransferStateRecord ItemStateRecord(const TaskItemRecord& item, std::int32_t code) {
  TransferStateRecord record;
  record.Id = item.RootElementId;
  record.ParentId = item.Upload != 0 ? item.DesPath : item.RootParentId;
  record.State = code;
  record.Progress = TransferProgress(item.CompletedSize, item.TotalSize);
  return record;
}
