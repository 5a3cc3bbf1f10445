#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Database/CUserDB.h"
#include "Tool/Md5Calc.h"
#include "Transport/Records/ITransportHost.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

// The manager's side of the engine's units for their tests: a user.db in a temporary home,
// a manual clock, and a record of every other call. Any thread.
class FakeTransportHost : public ITransportHost {
 public:
  FakeTransportHost();

  plat::Clock& Clock() override { return clock; }
  ITaskItemT& TaskItemTable() override { return store; }
  ITaskElementT& TaskElementTable() override { return store; }
  // A transaction of store; with NoteRowWrites its begin and end are noted too.
  bool BeginRowWrites() override;
  void EndRowWrites() override;

  bool OnTaskItemChanged(const TaskItemRecord& item) override;
  bool SetTaskItemStateInTable(int taskItemId, int state) override;
  bool ReleaseRunningItem(int taskItemId) override;
  bool PublishElementState(const TaskElementRecord& element) override;
  bool PublishItemPaused(const TaskItemRecord& item, bool batch) override;
  bool PublishItemResumed(const TaskItemRecord& item, bool batch) override;
  void FlushPausedStates() override;
  void FlushResumedStates() override;
  bool DeleteTaskElementCache(const TaskElementRecord& element) override;
  bool DeleteCloudEntry(const std::wstring& idPath, std::wstring& parentId, bool folder, bool shared) override;
  void AddTimelineEntry(const TimelineEntry& entry) override;
  // The incremental upload's cloud copy: answers from cloudFiles.
  void RefreshParentFolder(const TaskElementRecord& element) override;
  bool QueryCloudFile(const std::wstring& folderId, const std::wstring& id, std::wstring& etag,
                      std::wstring& version) override;
  // Records "DropEmpty <ElementId>"; false.
  bool DropEmptyCloudCopy(const TaskElementRecord& element) override;
  // Frees the record at once.
  bool DeleteTaskInfo(tagTaskInfo*& request) override;
  bool PublishNewElement(const TaskElementRecord& element) override;
  bool ReplaceToRealID(const std::wstring& parentId, const std::wstring& virtualId, const std::wstring& realId,
                       bool shared) override;
  // A real MD5 worker on the system clock, made on first use.
  bool AddMd5Task(Md5Task* task) override;
  bool CancelMd5Task(Md5Task* task) override;
  void ReportSpaceChange(std::int64_t bytes, bool increase) override;

  // One line per call, as "Name id ..." (see the .cpp), in call order.
  std::vector<std::wstring> Calls();
  // The item states handed to OnTaskItemChanged, in order.
  std::vector<TaskItemRecord> ChangedItems();
  std::vector<TaskElementRecord> PublishedElements();
  std::vector<TimelineEntry> Timeline();
  // From now on every write of an item or element row ("item <state>", "element <index>
  // <state>") and every begin and end of BeginRowWrites' transactions is noted in the store,
  // in the order it happened; RowWrites gives them.
  void NoteRowWrites();
  std::vector<std::string> RowWrites();

  bool deleteCloudResult = true;  // what DeleteCloudEntry answers
  struct CloudFile {
    std::wstring etag;
    std::wstring version;
  };
  std::map<std::wstring, CloudFile> cloudFiles;  // by folder id + "/" + file id
  bool replaceResult = true;      // what ReplaceToRealID answers

  support::ManualClock clock;
  support::TempHome home;
  CUserDB store;

 private:
  void Record(std::wstring line);

  std::mutex lock_;
  std::vector<std::wstring> calls_;
  std::vector<TaskItemRecord> changed_;
  std::vector<TaskElementRecord> published_;
  std::vector<TimelineEntry> timeline_;
  std::unique_ptr<CMd5Calc> md5_;
  std::atomic<bool> noting_{false};
};
