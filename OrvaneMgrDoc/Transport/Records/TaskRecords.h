#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Database/TaskState.h"

// Origin and mode codes of a request, kept in CONFICT of its items and elements.
enum TaskConflict {
  CONFLICT_NONE = 0,
  CONFLICT_NAMES_TAKEN = 1,      // upload of entries whose names the destination already has
  CONFLICT_CUT = 2,              // a cut and paste; downloads move the cloud source
  CONFLICT_CUT_NAMES_TAKEN = 3,  // both of the above
  CONFLICT_SHARE = 4,            // the share module's request
  CONFLICT_INC_UPLOAD = 5,       // an edited file sent as a delta
  CONFLICT_WEB = 6,              // a request handed over by a web page
  CONFLICT_SUBSCRIPTION = 7,     // the subscription module's request
};

// An upload into names the destination already had: its folders were entered into the
// catalogue cache at once, and a delete takes them out again.
inline bool IsNamesTakenConflict(int conflict) {
  return conflict == CONFLICT_NAMES_TAKEN || conflict == CONFLICT_CUT_NAMES_TAKEN;
}

// One file or folder of a task item; a row of T_TASK_ELEMENT plus working fields.
struct TaskElementRecord {
  int TaskIndex = 0;  // from 1; 1 is the item's root
  int TaskItemId = 0;
  int TryTimes = 0;
  int PendingFiles = 0;  // folders: unfinished file elements below
  int FailedFiles = 0;   // folders: file elements below that failed for good
  int Conflict = 0;
  std::int64_t TotalSize = 0;
  std::int64_t CompletedSize = 0;
  std::int64_t BeginTime = 0;
  std::int64_t EndTime = 0;
  int State = TASK_STATE_WAITING;
  int Priority = 3;
  int Upload = 1;
  int IsDirectory = 0;
  int UploadWorkFlag = 0;  // 1 while the upload task digests the file
  int InCache = 0;         // 1 when the element has a catalogue-cache entry to remove on delete
  int TopSpeed = 0;        // 1 when the element finished without moving its data
  std::wstring TaskId;     // the service's upload task id
  std::wstring ElementId;
  std::wstring ParentId;
  std::wstring ElementName;
  std::wstring ElementPath;  // the holding folder's path; children carry FolderKey()
  std::wstring Speed;
  std::wstring FailDescription;
  std::wstring ModifyTime;
  std::wstring Md5;
  std::wstring TaskUrl;
  std::wstring DisplayName;  // shown instead of ElementName when not empty
  std::wstring FileEtag;     // uploads: the etag the service returned
  std::wstring FileVersion;  // uploads: the version the service returned
  std::wstring VirtualId;    // uploads: the temporary ELEMENT_ID given when the item was made
  std::wstring SharePath;

  // ElementPath + ElementName: the key of the element in its item's maps.
  std::wstring Key() const { return ElementPath + ElementName; }
  // A folder element's key in its item's Folders: the ElementPath its children carry.
  std::wstring FolderKey() const { return Key() + L"/"; }
};

// One transfer request's file or folder tree; a row of T_TASK_ITEM plus working fields.
struct TaskItemRecord {
  int TaskItemId = 0;
  int Conflict = 0;
  int AutoRetryCount = 0;
  std::int64_t TotalSize = 0;
  std::int64_t CompletedSize = 0;
  std::int64_t BeginTime = 0;
  std::int64_t EndTime = 0;
  int State = TASK_STATE_WAITING;
  int Priority = 3;
  int Upload = 1;
  int IsDirectory = 0;
  int HasFailedFile = 0;
  int ListingPending = 0;  // folder downloads whose cloud listing still loads
  int AllInstant = 0;      // ended done without any finished file moving data
  std::wstring TaskName;
  std::wstring DesPath;
  std::wstring SharePath;
  std::wstring RootElementId;
  std::wstring RootParentId;
  std::wstring SpeedText;
  std::map<std::wstring, TaskElementRecord> FailedElements;  // by Key()
  std::map<std::wstring, TaskElementRecord> Folders;         // by FolderKey()
};

// A task item that is not running, with its elements not yet started, by TaskIndex.
struct QueuedTaskItem {
  TaskItemRecord Item;
  std::map<int, TaskElementRecord> Queue;
};

// A finished root element as the timeline report takes it.
struct TimelineEntry {
  int Upload = 0;
  int Area = 0;       // 0 own files, 1 shared area, 2 subscription area
  int EntryKind = 1;  // 1 file, 2 folder
  std::wstring ParentId;
  std::wstring Name;
  std::wstring Id;
  std::wstring EndTime;  // fourteen digits of local time
};
