#pragma once

#include <semaphore.h>

#include <string>

// The ring's read event: a POSIX named semaphore that a writer posts once per stored record
// and the reader waits on. It stands for an auto-reset event: Set posts only while nobody
// has posted yet, so a reader woken once takes every record that is there.
namespace XLOGGER {

class CReadEvent {
 public:
  CReadEvent() = default;
  ~CReadEvent();
  CReadEvent(const CReadEvent&) = delete;
  CReadEvent& operator=(const CReadEvent&) = delete;

  // 0 or an errno.
  int Open(const std::string& name);
  void Close();
  void Set();
  void Reset();
  // True when set within ms (real time: a kernel wait); the event is consumed.
  bool Wait(unsigned ms);

 private:
  sem_t* sem_ = SEM_FAILED;
};

}  // namespace XLOGGER
