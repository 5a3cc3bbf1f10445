/*
 * Passes creation calls on and records their outcomes for a thread waiting on its request. That
 * thread reads Handled, queues the request and calls AwaitHandled with the number it read. The
 * calls arriving meanwhile go through Relay and then Count, which stores the result and wakes the
 * waiter.
 */
#include "CreatorRelay.h"

std::uint64_t CreatorRelay::Handled() {
  std::lock_guard<std::mutex> hold(lock_);
  return handled_;
}

bool CreatorRelay::AwaitHandled(plat::Clock& clock, std::uint64_t before, plat::DWORD ms, bool* made) {
  const std::uint64_t start = clock.TickCount64();
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // With before at 4 this holds from 5 on. It is tested ahead of the first wait, so an entry
      // handled before this call is not missed.
      if (handled_ > before) {
        *made = lastMade_;
        return true;
      }
    }
    const std::uint64_t spent = clock.TickCount64() - start;
    // Returning here keeps ms - spent from wrapping below zero. With ms 1000 and 300 spent, the
    // next wait is at most 700.
    if (spent >= ms) return false;
    clock.Wait(changed_, static_cast<plat::DWORD>(ms - spent));
  }
}

bool CreatorRelay::Count(bool made) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ++handled_;
    lastMade_ = made;
  }
  // The event is set after the count was raised, so a woken waiter finds the new number, and
  // outside the lock, which that waiter takes next.
  changed_.Set();
  return made;
}

bool CreatorRelay::CreateUploadFileTaskItem(const TaskEvent& event, const std::wstring& localPath) {
  // Without a target Relay gives false, which is counted as a refusal.
  return Count(Relay(&ITaskItemCreator::CreateUploadFileTaskItem, event, localPath));
}

bool CreatorRelay::CreateUploadDirTaskItem(const TaskEvent& event, const std::wstring& localPath) {
  return Count(Relay(&ITaskItemCreator::CreateUploadDirTaskItem, event, localPath));
}

bool CreatorRelay::CreateIncUploadFileTaskItem(const TaskEvent& event) {
  return Count(Relay(&ITaskItemCreator::CreateIncUploadFileTaskItem, event));
}

bool CreatorRelay::CreateDownloadFileTaskItem(const TaskEvent& event, const TaskEventEntry& entry) {
  return Count(Relay(&ITaskItemCreator::CreateDownloadFileTaskItem, event, entry));
}

bool CreatorRelay::InsertDirDownloadTaskEventMap(const TaskEvent& event, const TaskEventEntry& entry) {
  return Count(Relay(&ITaskItemCreator::InsertDirDownloadTaskEventMap, event, entry));
}

bool CreatorRelay::CreateWebTaskItems(const TaskEvent& event) {
  return Count(Relay(&ITaskItemCreator::CreateWebTaskItems, event));
}

bool CreatorRelay::CreateDownloadDirLoadDataTaskItem(int taskItemId, const std::wstring& folderId) {
  return Relay(&ITaskItemCreator::CreateDownloadDirLoadDataTaskItem, taskItemId, folderId);
}
