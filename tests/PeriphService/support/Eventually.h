#pragma once

#include <chrono>
#include <thread>

namespace periphtest {

// Waits (at most 30 s of real time) until condition holds; false when it never did.
template <class Condition>
bool Eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace periphtest
