#include "plat/AllocatorArenas.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

namespace {

// The allocator's arenas now: the heaps malloc_info lists.
int Arenas() {
  char* text = nullptr;
  std::size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  if (out == nullptr) return -1;
  malloc_info(0, out);
  std::fclose(out);
  const std::string info(text, size);
  std::free(text);
  int count = 0;
  for (std::size_t at = info.find("<heap nr="); at != std::string::npos; at = info.find("<heap nr=", at + 1)) ++count;
  return count;
}

// Threads that all hold an allocation at the same moment, as a busy client's do.
void AllocateTogether(int threads) {
  std::latch holding(threads);
  std::latch done(1);
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      std::vector<char> block(4096, 'x');
      holding.count_down();
      done.wait();
    });
  }
  holding.wait();
  done.count_down();
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

// Once limited, threads that come later share the arenas there are: twelve threads
// allocating at once make none beyond the limit, where each got an arena of its own
// (up to eight per processor) before.
TEST(AllocatorArenasTest, ThreadsShareTheLimitedArenas) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose arenas these are";
#endif
  constexpr int kLimit = 2;
  ASSERT_TRUE(plat::LimitAllocatorArenas(kLimit));
  const int before = Arenas();
  ASSERT_GT(before, 0);
  AllocateTogether(12);
  EXPECT_LE(Arenas(), std::max(before, kLimit));
}
