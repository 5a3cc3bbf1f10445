#pragma once

#include <memory>
#include <vector>

#include "plat/CriticalSection.h"

// A kind of cache's own list of queued tasks (owned, their results not applied yet), guarded
// by lock.

// Takes the finished tasks out of the list; the caller owns them and applies their results.
template <class Task>
std::vector<std::unique_ptr<Task>> TakeDoneTasks(plat::CriticalSection& lock, std::vector<Task*>& pending) {
  std::vector<std::unique_ptr<Task>> done;
  plat::CritGuard guard(lock);
  std::erase_if(pending, [&](Task* task) {
    if (!task->Done()) return false;
    done.emplace_back(task);
    return true;
  });
  return done;
}

// Lets go of every task of the list, whose results will never be applied: each is freed now
// unless a reply is still due, which then frees it (CTaskItem::Abandon).
template <class Task>
void AbandonTasks(plat::CriticalSection& lock, std::vector<Task*>& pending) {
  plat::CritGuard guard(lock);
  for (Task* task : pending) {
    if (task->Abandon()) delete task;
  }
  pending.clear();
}
