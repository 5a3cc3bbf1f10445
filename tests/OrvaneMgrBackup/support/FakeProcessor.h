/*
 * Stands in for the two parties the backup engine reports to, the processor and the window, and
 * keeps their calls in order for a test to compare afterwards. Most calls only append their
 * arguments under the object's lock and answer true. A test steers the rest beforehand:
 * servesFolders decides the answer to a commit, and the keys of removed decide which folders count
 * as gone. Nothing recorded feeds back into later answers.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Records/IBackupProcessor.h"
#include "Services/IBackupWindow.h"
#include "Tool/Md5Calc.h"
#include "server/src/task/TaskInfo.h"

// The event processor as the engine's units see it, for their tests: records what they tell
// it. Any thread.
class FakeProcessor : public IBackupProcessor {
 public:
  bool UpdateTaskProgress(const tagBackupTask& task) override {
    std::lock_guard<std::mutex> hold(lock_);
    progress.push_back(task);
    return true;
  }
  // The task is recorded even when the answer is false, so a refused commit still shows up in
  // commits.
  bool CommitBackupTask(const tagBackupTask& task) override {
    std::lock_guard<std::mutex> hold(lock_);
    commits.push_back(task);
    return servesFolders;
  }
  // Keeps the key alone; the other string and the pointer are dropped.
  void ForgetRunTask(const std::wstring&, const std::wstring& key, const void*) override {
    std::lock_guard<std::mutex> hold(lock_);
    forgotten.push_back(key);
  }
  // Really frees the record and nulls the caller's pointer, so a second call with the same
  // variable answers false instead of deleting twice.
  bool DeleteTaskInfo(tagTaskInfo*& info) override {
    if (info == nullptr) return false;
    delete info;
    info = nullptr;
    return true;
  }
  CMd5Calc& Md5Calc() override { return md5; }
  bool AddBackupTask(tagBackupTask task) override {
    std::lock_guard<std::mutex> hold(lock_);
    tasks.push_back(std::move(task));
    return true;
  }
  bool AddFailBackupTask(const std::wstring& dir, const std::wstring& path, const std::wstring& error, bool) override {
    std::lock_guard<std::mutex> hold(lock_);
    failures.push_back({dir, path, error});
    return true;
  }
  bool SetBackupDirState(const std::wstring& dir, int state) override {
    std::lock_guard<std::mutex> hold(lock_);
    states.emplace_back(dir, state);
    return true;
  }
  // The key's presence alone answers; the mapped bool is not read, so an entry {dir, false} also
  // counts as removed.
  bool IsBackupDirRemoved(const std::wstring& dir) override {
    std::lock_guard<std::mutex> hold(lock_);
    return removed.count(dir) > 0;
  }
  void SignalTaskEvent() override { ++taskSignals; }
  bool AddBackupStartEvent(const AutoBackupStartEvent& event) override {
    std::lock_guard<std::mutex> hold(lock_);
    events.push_back(event);
    return true;
  }
  void SetDequeEvent() override {}

  // A task's type and path ("TYPE path") for each task filed, in order.
  std::vector<std::wstring> TaskLines() {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<std::wstring> lines;
    for (const tagBackupTask& task : tasks) lines.push_back(std::to_wstring(task.TASK_TYPE) + L" " + TaskKey(task));
    return lines;
  }

  struct Failure {
    std::wstring dir;
    std::wstring path;
    std::wstring error;
  };
  std::vector<tagBackupTask> progress;
  std::vector<tagBackupTask> commits;
  std::vector<std::wstring> forgotten;
  std::vector<tagBackupTask> tasks;
  std::vector<Failure> failures;
  std::vector<std::pair<std::wstring, int>> states;
  std::map<std::wstring, bool> removed;
  std::vector<AutoBackupStartEvent> events;
  int taskSignals = 0;
  bool servesFolders = true;  // false: commits find no folder item (which would store them)
  CMd5Calc md5;

 private:
  std::mutex lock_;
};

// The backup window for the tests: keeps every notice.
class FakeBackupWindow : public IBackupWindow {
 public:
  struct Notice {
    plat::UINT message;
    int code;
    tagBackupDirNotify notice;
  };
  // Stores a copy of the notice, and the original is freed on return. The pointer must not be
  // null, since it is dereferenced unchecked.
  bool Post(plat::UINT message, int code, std::unique_ptr<tagBackupDirNotify> notice) override {
    std::lock_guard<std::mutex> hold(lock_);
    notices.push_back({message, code, *notice});
    return true;
  }
  // Returns a copy made under the lock, so a test can walk it while other threads go on posting.
  std::vector<Notice> Notices() {
    std::lock_guard<std::mutex> hold(lock_);
    return notices;
  }

 private:
  std::mutex lock_;
  std::vector<Notice> notices;
};
