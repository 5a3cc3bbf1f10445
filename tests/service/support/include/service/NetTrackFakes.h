#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "NetTrack/NetTimer.h"
#include "NetTrack/NetWatch.h"
#include "plat/UniqueFd.h"

// The network configuration and the check timer as a test drives them. The tracker thread
// reaches it through FakeWatch and FakeTimer; the test changes it, sends notices, fires the
// timer and waits for what the thread did.
class FakeNet {
 public:
  static constexpr long kCancelled = -1;
  static constexpr long kNeverArmed = -2;

  FakeNet();

  // The state the next queries read, failing with error (an errno) or throwing when set.
  void SetState(NetAddressState state, int error = 0, bool throws = false);
  // A change notice for the tracker thread.
  void Notify();
  // Fires the timer as if its due time had come.
  void Fire();

  // Waits up to 10 s for what() to hold, looking again after each change of the fake and at
  // least every 5 ms; what may call the members below.
  bool WaitFor(const std::function<bool()>& what);
  long ArmedMs();  // the last due time, or kCancelled / kNeverArmed
  int Arms();
  int Queries();

  // For the fakes.
  int NoticeFd() const { return notice_.Get(); }
  int FireFd() const { return fire_.Get(); }
  bool TakeNotice() { return Drain(notice_.Get()); }
  bool TakeFiring() { return Drain(fire_.Get()); }
  int Query(NetAddressState* state);
  void Armed(long ms);

 private:
  static bool Drain(int fd);
  static void Signal(int fd);

  std::mutex lock_;
  std::condition_variable changed_;
  NetAddressState state_;
  int error_ = 0;
  bool throws_ = false;
  int queries_ = 0;
  long armedMs_ = kNeverArmed;
  int arms_ = 0;
  plat::UniqueFd notice_;
  plat::UniqueFd fire_;
};

class FakeWatch final : public INetWatch {
 public:
  explicit FakeWatch(std::shared_ptr<FakeNet> net) : net_(std::move(net)) {}
  int Fd() const override { return net_->NoticeFd(); }
  bool TakeChanges() override { return net_->TakeNotice(); }
  int Query(NetAddressState* state) override { return net_->Query(state); }

 private:
  std::shared_ptr<FakeNet> net_;
};

class FakeTimer final : public INetTimer {
 public:
  explicit FakeTimer(std::shared_ptr<FakeNet> net) : net_(std::move(net)) {}
  int Fd() const override { return net_->FireFd(); }
  bool Arm(plat::DWORD ms) override;
  void Cancel() override;
  bool TakeExpiry() override { return net_->TakeFiring(); }

 private:
  std::shared_ptr<FakeNet> net_;
};
