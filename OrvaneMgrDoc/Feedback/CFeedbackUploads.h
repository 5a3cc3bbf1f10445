#pragma once

#include <memory>
#include <mutex>

#include "Feedback/IFeedbackHost.h"
#include "Feedback/IFeedbackService.h"
#include "PlugInContract/FeedbackRecord.h"
#include "plat/Clock.h"
#include "plat/WorkerSet.h"

// The owner of the feedback tasks: each request runs as a CUploadFeedbackLog on a worker
// thread of its own, and the tasks run one after the other, since they share the staging
// folder and two made in the same second would share an archive name.
//
// Any thread may start a task. service, host and clock outlive the owner and its workers;
// the destructor stops the tasks as Stop does, with Thread::kDestroyWaitMs.
class CFeedbackUploads {
 public:
  CFeedbackUploads(IFeedbackService& service, IFeedbackHost& host, plat::Clock& clock = plat::SystemClock());
  ~CFeedbackUploads() = default;
  CFeedbackUploads(const CFeedbackUploads&) = delete;
  CFeedbackUploads& operator=(const CFeedbackUploads&) = delete;

  // Starts a task with a copy of the request; false, with "创建上传服务线程失败" logged,
  // when no thread could be started.
  bool StartTask(const FeedbackRequest& request);
  // Asks every task to stop (an upload under way is stopped, a task not begun does
  // nothing, nothing more is sent) and waits up to ms of real time; true when all ended.
  bool Stop(plat::DWORD ms);

 private:
  IFeedbackService& service_;
  IFeedbackHost& host_;
  plat::Clock& clock_;
  // Held for a task's whole run; shared with the workers, which may outlive the owner.
  std::shared_ptr<std::mutex> runLock_ = std::make_shared<std::mutex>();
  plat::WorkerSet workers_{"Feedback"};  // last: stopped and joined first
};
