#pragma once

#include <atomic>

#include "plat/Clock.h"

namespace support {

// A clock that only moves when told: Sleep, Advance and a WaitAny that finds no event set
// add to it; nothing really waits (but for an INFINITE WaitAny).
class ManualClock final : public plat::Clock {
 public:
  explicit ManualClock(plat::DWORD startTick = 1000, std::int64_t startUnix = 1700000000);

  plat::DWORD TickCount() override { return static_cast<plat::DWORD>(ms_.load()); }
  std::int64_t UnixTime() override { return unix0_ + static_cast<std::int64_t>((ms_.load() - ms0_) / 1000); }
  plat::SYSTEMTIME LocalTime() override;
  void Sleep(plat::DWORD ms) override { Advance(ms); }
  plat::DWORD WaitAny(std::span<plat::Event* const> events, plat::DWORD ms) override;

  void Advance(std::uint64_t ms) { ms_ += ms; }

 private:
  std::atomic<std::uint64_t> ms_;
  std::uint64_t ms0_;
  std::int64_t unix0_;
};

}  // namespace support
