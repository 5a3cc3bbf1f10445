#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

#include "server/src/dispatch/ServerCallBack.h"

namespace {

// Every operation code a request of the library can carry; the portal range is handed whole
// to its class and has no rows of its own.
constexpr std::array kCodes = {
    1,    2,    3,    4,    5,    6,    7,    8,    9,    10,   11,   201,  202,  301,  1001, 1002, 1003, 1004,
    1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008, 3000,
    3001, 3002, 3003, 4001, 4002, 4003, 5000, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5008, 5009, 5010, 5011,
    7001, 7002, 7003, 7005, 8000, 9000, 9001, 9002, 9003, 9004, 9101, 9102, 9103, 9104, 9105, 9106, 9107, 9201,
    9202, 9203, 9204, 9205, 9206, 9207, 9301, 9302, 9303, 9304, 9305, 9306, 9307, 9308, 9309, 9310, 9311, 9401,
    9501, 9502, 9503, 9504, 9505, 9600, 9601, 9602, 9603, 9604};

// The operations whose callback takes the result code by reference.
constexpr std::array kResultByReference = {3002};

bool ByReference(int code) {
  return std::find(kResultByReference.begin(), kResultByReference.end(), code) != kResultByReference.end();
}

std::mutex g_lock;
std::condition_variable g_called;
std::array<int, kCodes.size()> g_results{};

void Record(std::size_t index, int result) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_results[index] = result;
  g_called.notify_all();
}

// One distinct callback per code and form (the dispatcher files a callback under its first
// code). Every form begins with the result code, which is all these read.
template <std::size_t I>
void Mark(int result, const void*, void*) {
  Record(I, result);
}
template <std::size_t I>
void MarkByReference(const int& result, const void*, void*) {
  Record(I, result);
}

template <std::size_t... I>
std::array<void*, sizeof...(I)> MakeCallbacks(std::index_sequence<I...>) {
  return {(ByReference(kCodes[I]) ? reinterpret_cast<void*>(&MarkByReference<I>)
                                  : reinterpret_cast<void*>(&Mark<I>))...};
}

// A reply that ended in a transport failure reaches the caller of every operation with that
// failure (some rows call back from a worker): a code without a row would drop it silently.
TEST(DispatchCoverage, EveryOperationCodeHasItsRow) {
  constexpr int kTransportFailure = 12002;
  const auto callbacks = MakeCallbacks(std::make_index_sequence<kCodes.size()>());
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    CServerCallBack::AddCallback(callbacks[i], static_cast<EN_CALLBACK>(kCodes[i]));
    CServerCallBack::AsyncServerCallback(L"", "", kTransportFailure, callbacks[i], nullptr, L"");
  }
  std::unique_lock<std::mutex> hold(g_lock);
  const auto allCalled = [] {
    return std::all_of(g_results.begin(), g_results.end(), [](int r) { return r == kTransportFailure; });
  };
  g_called.wait_for(hold, std::chrono::seconds(10), allCalled);
  std::vector<int> missing;
  for (std::size_t i = 0; i < kCodes.size(); ++i) {
    if (g_results[i] != kTransportFailure) missing.push_back(kCodes[i]);
  }
  EXPECT_TRUE(missing.empty()) << "codes whose failure never reached the caller: " << testing::PrintToString(missing);
}

}  // namespace
