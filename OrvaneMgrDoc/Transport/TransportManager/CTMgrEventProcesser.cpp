/*
 * Runs posted messages one after another on its own thread and leaves the work to the handlers.
 * QueueDelTaskEvents only stores requests; the message posted afterwards makes OnDelTaskElement
 * collect them. lock_ is released before a handler runs, so a handler may queue and post again.
 */
#include "Transport/TransportManager/CTMgrEventProcesser.h"

#include <utility>

CTMgrEventProcesser::CTMgrEventProcesser(Handlers handlers, plat::Clock& clock)
    : handlers_(std::move(handlers)), clock_(clock) {}

CTMgrEventProcesser::~CTMgrEventProcesser() { Stop(); }

bool CTMgrEventProcesser::Start() {
  if (!thread_.Running() && !thread_.Start([this](plat::StopSignal& stop) { Run(stop); })) return false;
  accepting_.store(true);
  return true;
}

bool CTMgrEventProcesser::Stop(plat::DWORD ms) {
  // Cleared before the stop request, so later posts are refused while the thread winds down.
  accepting_.store(false);
  thread_.RequestStop();
  return thread_.Join(ms);
}

void CTMgrEventProcesser::QueueDelTaskEvents(const std::vector<DelTaskElementRequest>& requests) {
  std::lock_guard<std::mutex> hold(lock_);
  requests_.insert(requests_.end(), requests.begin(), requests.end());
}

bool CTMgrEventProcesser::PostThreadMessage(plat::UINT message) {
  if (message < WM_TMGR_NOTHING || message > WM_TMGR_RETRY_FAILED) return false;
  if (!accepting_.load()) return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    messages_.push_back(message);
  }
  posted_.Set();
  return true;
}

void CTMgrEventProcesser::Run(plat::StopSignal& stop) {
  while (!stop.Requested()) {
    // 0 stands for an empty queue; PostThreadMessage admits only 0x401 to 0x404, so no message can
    // be mistaken for it.
    plat::UINT message = 0;
    {
      std::lock_guard<std::mutex> hold(lock_);
      if (!messages_.empty()) {
        message = messages_.front();
        messages_.pop_front();
      }
    }
    // Waits only after finding the queue empty, since several posts may leave posted_ set just
    // once.
    if (message != 0)
      Handle(message);
    else
      clock_.WaitAny({&posted_, &stop.StopEvent()}, plat::INFINITE);
  }
}

void CTMgrEventProcesser::Handle(plat::UINT message) {
  switch (message) {
    case WM_TMGR_DEL_TASK_ELEMENT:
      OnDelTaskElement();
      break;
    case WM_TMGR_REFRESH_TOTALS:
      if (handlers_.refreshTotals) handlers_.refreshTotals();
      break;
    case WM_TMGR_RETRY_FAILED:
      if (handlers_.retryFailed) handlers_.retryFailed();
      break;
    default:
      break;
  }
}

void CTMgrEventProcesser::OnDelTaskElement() {
  std::vector<DelTaskElementRequest> requests;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Takes every request queued so far, so a second 0x402 may reach the handler with an empty
    // list.
    requests.swap(requests_);
  }
  if (handlers_.delTaskElements) handlers_.delTaskElements(std::move(requests));
}
