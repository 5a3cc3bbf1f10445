#pragma once

#include <cstdint>
#include <string>

#include "Transport/Records/TaskRecords.h"
#include "plat/Clock.h"

class ITaskElementT;
class ITaskItemT;
struct tagTaskInfo;
struct Md5Task;

// What the dispatch queue, the running items and the transfer tasks ask of the transfer
// manager: its tables, the user store's task rows, the file views' state stores, the
// catalogue cache and the timeline. CTransportManager implements it; tests give a fake.
// Every operation may be called from any of the engine's threads, with the caller's own
// locks held (the dispatch queue's, a running item's), so an implementation never calls
// back into the dispatch queue or an item.
class ITransportHost {
 public:
  virtual ~ITransportHost() = default;

  virtual plat::Clock& Clock() = 0;
  // T_TASK_ITEM and T_TASK_ELEMENT of the signed-in user's store.
  virtual ITaskItemT& TaskItemTable() = 0;
  virtual ITaskElementT& TaskElementTable() = 0;
  // One transaction of that store around row writes that belong together (an element's
  // final row and its item's): begun and ended on the writing thread, with only the
  // writes between. false: none was begun (the writes go one by one; do not end it).
  virtual bool BeginRowWrites() = 0;
  virtual void EndRowWrites() = 0;

  // The item table behind the transfer window's lists.
  virtual bool OnTaskItemChanged(const TaskItemRecord& item) = 0;
  virtual bool SetTaskItemStateInTable(int taskItemId, int state) = 0;
  // Takes a finished item out of the running item table and destroys it.
  virtual bool ReleaseRunningItem(int taskItemId) = 0;

  // The file views' transfer states. With batch set the notice joins the pause or resume
  // batch that the Flush operations send.
  virtual bool PublishElementState(const TaskElementRecord& element) = 0;
  virtual bool PublishItemPaused(const TaskItemRecord& item, bool batch) = 0;
  virtual bool PublishItemResumed(const TaskItemRecord& item, bool batch) = 0;
  virtual void FlushPausedStates() = 0;
  virtual void FlushResumedStates() = 0;

  // The catalogue cache and the cloud.
  virtual bool DeleteTaskElementCache(const TaskElementRecord& element) = 0;
  // Queues the delete of a cloud entry by id path; parentId may be corrected on the way.
  virtual bool DeleteCloudEntry(const std::wstring& idPath, std::wstring& parentId, bool folder, bool shared) = 0;

  virtual void AddTimelineEntry(const TimelineEntry& entry) = 0;

  // The incremental upload's cloud copy. The catalogue cache re-reads the folder that holds
  // the element's cloud file.
  virtual void RefreshParentFolder(const TaskElementRecord& element) = 0;
  // The service's present record of cloud file id in folder folderId, listed through the
  // catalogue cache: its etag and version (either may be empty). false when the listing
  // holds no such file or could not be made.
  virtual bool QueryCloudFile(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                              std::wstring& version) = 0;
  // An upload that ended without its bytes (failed or deleted) after its announcement may
  // have left the announced cloud entry with no content: when the service lists the
  // element's entry empty (size 0, or the digest of no content at whatever size) while the
  // file is not, the entry is deleted, so that the cloud never shows an empty copy as the
  // file. True when the delete was queued. Any thread;
  // lists the folder on the calling thread.
  virtual bool DropEmptyCloudCopy(const TaskElementRecord& element) = 0;
  // Frees a transfer record of the service library once the library has finished with it:
  // at once (request nulled) when it ends within 5 s, else later (request left as it was;
  // the caller must not touch the record again). False for a null record, or when it could
  // not be queued.
  virtual bool DeleteTaskInfo(tagTaskInfo*& request) = 0;

  // The upload task. A new cloud entry in the catalogue cache (the folder that received an
  // instant upload is refreshed with RefreshParentFolder); a virtual id's real one (true
  // when the store renamed the entry).
  virtual bool PublishNewElement(const TaskElementRecord& element) = 0;
  virtual bool ReplaceToRealID(const std::wstring& parentId, const std::wstring& virtualId,
                               const std::wstring& realId, bool shared) = 0;
  // The MD5 worker, as CMd5Calc::AddFile and CMd5Calc::CancelFile.
  virtual bool AddMd5Task(Md5Task* task) = 0;
  virtual bool CancelMd5Task(Md5Task* task) = 0;
  // The disk-space summary of the file-manager window: bytes taken (increase false) or
  // given back.
  virtual void ReportSpaceChange(std::int64_t bytes, bool increase) = 0;
};
