#pragma once

#include <cstdint>

#include "Cache/CacheItem.h"
#include "Cache/Transfer/TransferEntries.h"
#include "Transport/Records/TaskRecords.h"

// How task items and elements appear in the file views' transfer state stores.

// 0 to 100: 0 for an empty total, 100 when more than the total is done, else the whole
// percent done.
short TransferProgress(std::int64_t completedSize, std::int64_t totalSize);

// The code of a new element: failed (6), paused (2), else waiting.
std::int32_t NewElementCode(int state, int upload);
// The code of an element's current state: waiting, running, done or failed for good; 0 for
// any other state, which has none.
std::int32_t ElementStateCode(int state, int upload);
// The code of a paused (or, with paused false, resumed) item.
std::int32_t ItemPauseCode(bool paused, int upload);

// The state item of a new element: Id, Name, ParentId, ContentSize, Progress, Kind and the
// new element's code; UpdateTime is the caller's.
CacheItemPtr NewElementItem(const TaskElementRecord& element);
// The removal item of an element: Id and Kind.
CacheItemPtr RemovedElementItem(const TaskElementRecord& element);
// The state of an element whose state has a code; Progress 0 when waiting, 100 when done.
TransferStateRecord ElementStateRecord(const TaskElementRecord& element, std::int32_t code);
// The item-level state of a whole item: its root element, filed under its destination
// (uploads) or its root's parent (downloads).
TransferStateRecord ItemStateRecord(const TaskItemRecord& item, std::int32_t code);
