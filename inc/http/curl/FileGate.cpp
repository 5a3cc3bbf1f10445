/*
 * Takes one process-wide timed mutex, giving up after ms, and unlocks it only if taken.
 */
#include "http/curl/FileGate.h"

#include <chrono>
#include <mutex>

namespace {

std::timed_mutex& Gate() {
  static std::timed_mutex gate;
  return gate;
}

}  // namespace

FileGate::FileGate(plat::DWORD ms) : taken_(Gate().try_lock_for(std::chrono::milliseconds(ms))) {}

FileGate::~FileGate() {
  if (taken_) Gate().unlock();
}
