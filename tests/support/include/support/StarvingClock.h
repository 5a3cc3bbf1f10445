#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "plat/Clock.h"

namespace support {

// A real clock on which a low-priority worker never gets the processor: a timed wait (ms
// not 0) on any thread but the one that made the clock neither ends nor looks at its events
// until Release, as such a thread on a loaded machine may not run before its owner gives up
// waiting for it. Waits of the making thread, and waits with ms 0, run on the real clock.
// Any thread may call any member.
class StarvingClock final : public plat::Clock {
 public:
  std::uint64_t TickCount64() override { return plat::SystemClock().TickCount64(); }
  std::int64_t UnixTime() override { return plat::SystemClock().UnixTime(); }
  plat::SYSTEMTIME LocalTime() override { return plat::SystemClock().LocalTime(); }
  void Sleep(plat::DWORD ms) override { plat::SystemClock().Sleep(ms); }
  using plat::Clock::WaitAny;
  plat::DWORD WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) override;

  // Until a starved wait has begun (false after 30 s of real time).
  bool AwaitStarved();
  // Lets every starved wait go on, and every later one.
  void Release();

 private:
  const std::thread::id maker_ = std::this_thread::get_id();
  std::mutex lock_;
  std::condition_variable changed_;
  int starved_ = 0;
  bool released_ = false;
};

}  // namespace support
