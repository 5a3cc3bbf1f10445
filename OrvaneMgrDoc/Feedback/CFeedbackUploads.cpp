/*
 * Runs feedback requests in the background, giving each its own task object and worker. The
 * workers queue on one shared mutex, so their runs never overlap.
 */
#include "Feedback/CFeedbackUploads.h"

#include "Feedback/CUploadFeedbackLog.h"
#include "Log/Log.h"

CFeedbackUploads::CFeedbackUploads(IFeedbackService& service, IFeedbackHost& host, plat::Clock& clock)
    : service_(service), host_(host), clock_(clock) {}

// The lambda holds the task and the mutex by shared pointer, so both last as long as the worker.
// Stop is checked after the lock is taken.
bool CFeedbackUploads::StartTask(const FeedbackRequest& request) {
  auto task = std::make_shared<CUploadFeedbackLog>(service_, host_, clock_);
  task->SetRequest(request);
  const bool started = workers_.Start([task, runLock = runLock_](plat::StopSignal& stop) {
    const std::lock_guard<std::mutex> guard(*runLock);
    if (!stop.Requested()) task->UploadFeedbackLogThreadProc(stop);
  });
  if (!started) MGR_LOG(CLog::kError, L"CUploadFeedbackLog::StartTask", L"创建上传服务线程失败");
  return started;
}

bool CFeedbackUploads::Stop(plat::DWORD ms) { return workers_.StopAll(ms); }
