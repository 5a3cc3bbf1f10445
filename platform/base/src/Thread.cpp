/*
 * Runs a body on a thread that is asked to stop by a signal and waited for with a time limit. The
 * owner and the running thread share a State, so a body that outlives its Thread object still has
 * its stop signal and done event. The body's return sets done, and Join waits for that before it
 * joins the real thread.
 */
#include "plat/Thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

#include "plat/WorkerRegistry.h"

namespace plat {

struct Thread::State {
  StopSignal stop;
  std::shared_ptr<Event> done = std::make_shared<Event>(Event::Mode::Manual, true);
};

Thread::Thread(std::string name) : name_(std::move(name)), state_(std::make_shared<State>()) {}

Thread::~Thread() {
  RequestStop();
  if (Join(kDestroyWaitMs)) return;
  // The body overran its bound: let it finish on its own, but keep it counted.
  AdoptDetached(state_->done);
  thread_.detach();
}

bool Thread::Start(Body body) {
  // A thread whose body has ended is still joinable, and assigning over a joinable std::thread
  // would terminate the process.
  if (thread_.joinable()) {
    if (!state_->done->IsSet()) return false;
    thread_.join();
  }
  // A stop request stays in its State, so a restart needs a new one or the new body would see the
  // old request.
  state_ = std::make_shared<State>();
  state_->done->Reset();
  try {
    thread_ = std::thread([state = state_, body = std::move(body), name = name_]() mutable {
      if (!name.empty()) SetCurrentThreadName(name);
      body(state->stop);
      state->done->Set();
    });
  } catch (const std::system_error&) {
    state_->done->Set();
    return false;
  }
  return true;
}

void Thread::RequestStop() {
  // The flag goes before the event, so a waiter that wakes finds the request already there.
  state_->stop.requested_.store(true, std::memory_order_release);
  state_->stop.event_.Set();
}

bool Thread::StopRequested() const { return state_->stop.Requested(); }

bool Thread::Join(DWORD ms) {
  if (!thread_.joinable()) return true;
  // A thread waiting for its own end would never see it.
  if (thread_.get_id() == std::this_thread::get_id()) return false;
  if (state_->done->Wait(ms) != WAIT_OBJECT_0) return false;
  thread_.join();
  return true;
}

bool Thread::Running() const { return thread_.joinable() && !state_->done->IsSet(); }

void SetCurrentThreadName(const std::string& name) {
  // Linux takes at most 16 bytes with the NUL and refuses a longer name outright, hence the cut to
  // 15.
  pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

namespace {

// The ids asked of the kernel once per thread and process; a fork's child, whose only
// thread has a new id in a new process, asks again.
thread_local DWORD t_threadId = 0;
std::atomic<DWORD> g_processId{0};

void ForgetIds() {
  t_threadId = 0;
  g_processId = 0;
}

[[maybe_unused]] const int g_forgetAtFork = ::pthread_atfork(nullptr, nullptr, ForgetIds);

}  // namespace

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = static_cast<DWORD>(::syscall(SYS_gettid));
  return t_threadId;
}

DWORD GetCurrentThreadSerial() {
  static std::atomic<DWORD> next{1};
  thread_local const DWORD serial = next.fetch_add(1, std::memory_order_relaxed);
  return serial;
}

DWORD GetCurrentProcessId() {
  DWORD id = g_processId.load(std::memory_order_relaxed);
  if (id == 0) {
    id = static_cast<DWORD>(::getpid());
    // Threads that race here store the same id, so relaxed order is enough.
    g_processId.store(id, std::memory_order_relaxed);
  }
  return id;
}

}  // namespace plat
