#pragma once

#include <memory>
#include <string>

namespace plat {
class NamedEvent;
}

// The ring's read event: an auto-reset plat::NamedEvent that a writer sets once per stored
// record and the reader waits on, so a reader woken once takes every record that is there.
namespace XLOGGER {

class CReadEvent {
 public:
  CReadEvent();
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
  std::unique_ptr<plat::NamedEvent> event_;
};

}  // namespace XLOGGER
