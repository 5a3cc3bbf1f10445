/*
 * Stands in for the network and the timer with two eventfds, one for change notices and one for
 * firings, which a tracker thread can poll like real descriptors. The test sets the state and
 * signals; queries and arming record what the thread did under lock_ and wake WaitFor.
 */
#include "service/NetTrackFakes.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>

FakeNet::FakeNet()
    : notice_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), fire_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

void FakeNet::SetState(NetAddressState state, int error, bool throws) {
  std::lock_guard guard(lock_);
  state_ = state;
  error_ = error;
  throws_ = throws;
}

void FakeNet::Notify() { Signal(notice_.Get()); }

void FakeNet::Fire() { Signal(fire_.Get()); }

bool FakeNet::WaitFor(const std::function<bool()>& what) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The condition runs without lock_ held, since members such as Queries take that lock
  // themselves. A wake-up missed in between costs at most 5 ms.
  while (!what()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::unique_lock guard(lock_);
    changed_.wait_for(guard, std::chrono::milliseconds(5));
  }
  return true;
}

long FakeNet::ArmedMs() {
  std::lock_guard guard(lock_);
  return armedMs_;
}

int FakeNet::Arms() {
  std::lock_guard guard(lock_);
  return arms_;
}

int FakeNet::Queries() {
  std::lock_guard guard(lock_);
  return queries_;
}

int FakeNet::Query(NetAddressState* state) {
  std::lock_guard guard(lock_);
  // Counted before the throw, so failing queries count too.
  ++queries_;
  changed_.notify_all();
  if (throws_) throw std::runtime_error("query fault");
  if (error_ == 0) *state = state_;
  return error_;
}

void FakeNet::Armed(long ms) {
  std::lock_guard guard(lock_);
  armedMs_ = ms;
  if (ms != kCancelled) ++arms_;
  changed_.notify_all();
}

bool FakeNet::Drain(int fd) {
  std::uint64_t count = 0;
  // A read returns the summed count and clears it, so three signals before one read are taken as
  // one. With nothing pending the non-blocking read fails and gives false.
  return ::read(fd, &count, sizeof count) == sizeof count && count > 0;
}

void FakeNet::Signal(int fd) {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

// Arming replaces a firing not taken yet, as a real timer's does.
bool FakeTimer::Arm(plat::DWORD ms) {
  net_->TakeFiring();
  net_->Armed(static_cast<long>(ms));
  return true;
}

void FakeTimer::Cancel() {
  net_->TakeFiring();
  net_->Armed(FakeNet::kCancelled);
}
