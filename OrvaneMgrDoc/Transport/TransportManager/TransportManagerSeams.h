#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Transport/Records/TaskRecords.h"
#include "server/src/event/EventRecords.h"

namespace plat {
class Event;
}

struct CacheFile;
class CTransportTask;
class CUpDownloadSetter;
class CUserDB;
class ITaskItemCreator;

// What the transfer manager reaches outside itself. The module fills them with the real
// units; tests put fakes in place. An empty function or a null pointer means "not there":
// the operation that needs it does nothing and answers false.
struct TransportManagerSeams {
  // The signed-in user's store, taken by Init.
  std::function<CUserDB*()> userStore;
  // This module's transfer state store; null: CUpDownloadSetter::GetInstance().
  CUpDownloadSetter* ownStore = nullptr;
  // The share and the subscription module's stores, asked from the host by Init.
  std::function<CUpDownloadSetter*()> shareStore;
  std::function<CUpDownloadSetter*()> subscriptionStore;
  std::function<std::wstring()> currentAccount;
  // Whether the service answers a light request now; empty: never asked.
  std::function<bool()> serviceAnswers;
  // MaxRetryNum; empty: config.ini [TMGR] of the program folder, default 0.
  std::function<int()> maxRetryNum;

  // What turns requests into items; null: the manager's own operations.
  ITaskItemCreator* creator = nullptr;

  // The dispatch queue: the next runnable item, false when none came; wakeQueue ends a
  // wait of popQueuedItem at once (for the stop).
  std::function<bool(QueuedTaskItem&)> popQueuedItem;
  std::function<void()> wakeQueue;
  // Hands a new item with its elements to the dispatch queue; true when taken.
  std::function<bool(const QueuedTaskItem&)> addTaskItem;
  // Hands a restored item to the dispatch queue's paused items.
  std::function<bool(const QueuedTaskItem&)> addPauseTaskItem;
  // The number of items waiting in the dispatch queue.
  std::function<int()> queuedItemCount;

  // Pause, resume and deletes in the dispatch queue (CTaskDispatch's operations of the same
  // names): all takes every item; false when the id was not there.
  std::function<bool(int taskItemId, bool all)> pauseTaskItem;
  std::function<bool(int taskItemId, bool all)> resumeTaskItem;
  std::function<bool(int taskItemId)> findAndDelTaskItem;
  std::function<bool(int taskItemId)> findAndDelPauseTaskItem;
  std::function<bool(int taskItemId, int taskIndex)> findAndDelTaskElementOfTaskItem;
  std::function<bool(int taskItemId, int taskIndex)> findAndDelTaskElementOfPauseTaskItem;

  // The task object for an element; null when none can be made.
  std::function<std::unique_ptr<CTransportTask>(const TaskElementRecord&)> makeTask;
  // The worker pool: submit a file task (the pool takes it on true and leaves it on false),
  // and the jobs waiting there that have not started.
  std::function<bool(std::unique_ptr<CTransportTask>&)> submitTask;
  std::function<int()> poolWaitingJobs;
  // Set (auto reset) when the pool takes a waiting job and leaves few waiting
  // (CFThreadPool::BacklogLow); null: the backlog is looked at only in steps.
  std::function<plat::Event*()> poolBacklogLow;

  // The catalogue cache: re-read a folder, and queue the delete of a cloud entry (true
  // when queued). shared: the share module's cache instead of this module's.
  std::function<void(const std::wstring& folderId, bool shared)> refreshFolder;
  std::function<bool(const std::wstring& id, bool folder, bool shared)> deleteCloud;

  // Counts and the timeline report: the bytes of the items waiting in the dispatch queue;
  // the name path of a folder ("\" between the names) in the catalogue cache of an area
  // (0 own files, 1 shares, 2 subscriptions); the file-type number of an extension with its
  // dot (0 for one not listed); the sending of one timeline event (NewEvent's result).
  std::function<std::int64_t()> queuedWaitingBytes;
  std::function<std::wstring(int area, const std::wstring& folderId)> namePath;
  std::function<int(const std::wstring& extension)> fileTypeCode;
  std::function<int(tagNewEventReq& event)> newEvent;

  // Returned files: opens a document with its program (0 or the system's error code);
  // empty: xdg-open.
  std::function<int(const std::wstring& path)> openDocument;

  // The incremental upload: the service's present etag and version of a cloud file in a
  // folder of this module's cache; false when the listing holds no such file.
  std::function<bool(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                     std::wstring& version)>
      queryCloudFile;
  // The incremental upload's new item: the present record of cloud file id in folder
  // folderId as the catalogue cache lists it from the service (shared: the share module's
  // cache); null when the cache does not know the folder or the listing holds no such file.
  std::function<std::unique_ptr<CacheFile>(const std::wstring& folderId, const std::wstring& id, bool shared)>
      cloudFileRecord;

  // The file-manager window's disk-space summary: bytes taken (increase false) or given back.
  std::function<void(std::int64_t bytes, bool increase)> spaceChange;
  // Asks the file-manager window for the account's used and total space afresh; returns at once.
  std::function<void()> refreshDiskSpace;
};
