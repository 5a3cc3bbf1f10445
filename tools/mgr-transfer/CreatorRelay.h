#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "Transport/TransportManager/ITaskItemCreator.h"
#include "plat/Clock.h"
#include "plat/Event.h"

// Hands the engine's creation calls on to the manager's own operations and counts the
// requests whose entries have been handled, so that the one who queued a request learns
// when its item was made or refused. The listing of a folder download is handed on
// uncounted. Any thread; the target is set before the engine's threads start.
class CreatorRelay final : public ITaskItemCreator {
 public:
  void SetTarget(ITaskItemCreator* target) { target_.store(target); }

  // The number of entries handled so far.
  std::uint64_t Handled();
  // Waits on clock up to ms until more than before were handled; *made says whether the
  // last one made an item. False when none came in time.
  bool AwaitHandled(plat::Clock& clock, std::uint64_t before, plat::DWORD ms, bool* made);

  bool CreateUploadFileTaskItem(const TaskEvent& event, const std::wstring& localPath) override;
  bool CreateUploadDirTaskItem(const TaskEvent& event, const std::wstring& localPath) override;
  bool CreateIncUploadFileTaskItem(const TaskEvent& event) override;
  bool CreateDownloadFileTaskItem(const TaskEvent& event, const TaskEventEntry& entry) override;
  bool InsertDirDownloadTaskEventMap(const TaskEvent& event, const TaskEventEntry& entry) override;
  bool CreateWebTaskItems(const TaskEvent& event) override;
  bool CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) override;

 private:
  bool Count(bool made);
  template <class... Params, class... Args>
  bool Relay(bool (ITaskItemCreator::*operation)(Params...), const Args&... args) {
    ITaskItemCreator* target = target_.load();
    return target != nullptr && (target->*operation)(args...);
  }

  std::atomic<ITaskItemCreator*> target_{nullptr};
  std::mutex lock_;
  std::uint64_t handled_ = 0;  // under lock_
  bool lastMade_ = false;      // under lock_
  plat::Event changed_{plat::Event::Mode::Auto};
};
