#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "plat/File.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "server/src/ilog/EventLock.h"
#include "server/src/ilog/OprLogQueue.h"
#include "support/TempHome.h"

namespace {

std::string Length(std::int32_t units) {
  const auto value = static_cast<std::uint32_t>(units);
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
          static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
}

// One entry as the queue file holds it.
std::string Entry(const std::wstring& text) {
  return Length(static_cast<std::int32_t>(plat::Utf16Length(text))) + plat::ToUtf16Le(text);
}

class OprLogQueueTest : public ::testing::Test {
 protected:
  std::vector<std::wstring> Take() {
    std::vector<std::wstring> texts;
    EXPECT_TRUE(queue_.TakeBatch(&texts));
    return texts;
  }

  std::string QueueBytes() const { return support::ReadFile(queue_.QueuePath()); }

  support::TempDir dir_;
  COprLogQueue queue_{dir_.File("OrvaneReport")};
};

// Each record is one entry of 4 + 2·N bytes at the end of the file, in call order; N
// counts UTF-16 units, so a character outside the BMP counts twice.
TEST_F(OprLogQueueTest, AppendsEntriesInCallOrder) {
  const std::vector<std::wstring> texts = {L"<key>a</key>", L"<key>\u4E2D</key>", L"<key>\U0001F600</key>"};
  std::string expected;
  for (const std::wstring& text : texts) {
    ASSERT_EQ(queue_.Append(text), COprLogQueue::kQueued);
    expected += Entry(text);
  }
  EXPECT_EQ(QueueBytes(), expected);
  EXPECT_EQ(QueueBytes().substr(Entry(texts[0]).size() + Entry(texts[1]).size(), 4), Length(13));
  EXPECT_EQ(Take(), texts);
}

// Texts that would poison the file are refused before anything is written.
TEST_F(OprLogQueueTest, RefusesTextsTheFileCannotCarry) {
  struct Case {
    std::wstring text;
    int result;
  } cases[] = {
      {L"", COprLogQueue::kRefused},
      {std::wstring(COprLogQueue::kMaxUnits, L'x'), COprLogQueue::kQueued},
      {std::wstring(COprLogQueue::kMaxUnits + 1, L'x'), COprLogQueue::kRefused},
      {std::wstring(COprLogQueue::kMaxUnits / 2, L'\U0001F600') + L"xy", COprLogQueue::kRefused},
  };
  std::size_t size = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(queue_.Append(c.text), c.result) << c.text.size();
    if (c.result == COprLogQueue::kQueued) size += 4 + 2 * plat::Utf16Length(c.text);
    EXPECT_EQ(QueueBytes().size(), size);
  }
  EXPECT_EQ(Take().size(), 1u);
}

// A file held with an exclusive lock by someone else is left alone: the record is not
// queued, and nothing is written unlocked.
TEST_F(OprLogQueueTest, FileLockedElsewhereIsNotWritten) {
  ASSERT_EQ(queue_.Append(L"<key>first</key>"), COprLogQueue::kQueued);
  const std::string before = QueueBytes();
  plat::File holder;
  ASSERT_EQ(holder.Open(queue_.QueuePath(), plat::FileAccess::ReadWrite, plat::FileDisposition::OpenExisting,
                        plat::FileShare::Exclusive),
            0u);
  EXPECT_EQ(queue_.Append(L"<key>second</key>"), COprLogQueue::kNotQueued);
  holder.Close();
  EXPECT_EQ(QueueBytes(), before);
}

// A folder that cannot be made (a file stands in its place) queues nothing.
TEST(OprLogQueue, FolderThatCannotBeMadeQueuesNothing) {
  support::TempDir dir;
  support::WriteFile(dir.File("OrvaneReport"), "not a folder");
  COprLogQueue queue(dir.File("OrvaneReport"));
  EXPECT_EQ(queue.Append(L"<key>a</key>"), COprLogQueue::kNotQueued);
}

// Reading a damaged file keeps the whole entries before the damage and nothing after it.
TEST_F(OprLogQueueTest, LoadStopsAtTheFirstDamagedEntry) {
  ASSERT_EQ(plat::MakeDirs(dir_.File("OrvaneReport")), 0);
  const std::string good = Entry(L"one") + Entry(L"two");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::wstring> texts;
  } cases[] = {
      {"first length 0", Length(0) + Entry(L"one"), {}},
      {"negative length", good + Length(-5) + Entry(L"three"), {L"one", L"two"}},
      {"length above the limit", good + Length(65535) + Entry(L"three"), {L"one", L"two"}},
      {"text cut short", good + Length(4) + plat::ToUtf16Le(L"ab"), {L"one", L"two"}},
      {"length cut short", good + std::string("\x03\x00", 2), {L"one", L"two"}},
      {"text ends at U+0000", Length(3) + plat::ToUtf16Le(std::wstring(L"a\0b", 3)) + Entry(L"c"), {L"a", L"c"}},
      {"empty text skipped", Length(1) + std::string(2, '\0') + Entry(L"c"), {L"c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    support::WriteFile(queue_.QueuePath(), c.bytes);
    ASSERT_EQ(support::ReadFile(queue_.QueuePath()), c.bytes);
    EXPECT_EQ(Take(), c.texts);
    EXPECT_TRUE(queue_.DropBatch());
    EXPECT_FALSE(plat::FileExists(queue_.PendingPath()));
  }
}

// The batch stays pending until it is dropped; records queued meanwhile wait in a fresh
// queue file and form the next batch.
TEST_F(OprLogQueueTest, PendingBatchStaysUntilDropped) {
  queue_.Append(L"<key>a</key>");
  queue_.Append(L"<key>b</key>");
  EXPECT_EQ(Take(), (std::vector<std::wstring>{L"<key>a</key>", L"<key>b</key>"}));
  EXPECT_FALSE(plat::FileExists(queue_.QueuePath()));
  queue_.Append(L"<key>c</key>");
  EXPECT_EQ(Take(), (std::vector<std::wstring>{L"<key>a</key>", L"<key>b</key>"}));
  EXPECT_TRUE(queue_.DropBatch());
  EXPECT_FALSE(plat::FileExists(queue_.PendingPath()));
  EXPECT_EQ(Take(), (std::vector<std::wstring>{L"<key>c</key>"}));
}

// The queue file never passes its bound: a record that would pass it drops the oldest
// records, and the newest stay whole and in order; a damaged tail goes with them.
TEST_F(OprLogQueueTest, FullFileDropsTheOldestRecords) {
  constexpr std::size_t kUnits = 30000;
  const auto text = [](int i) {
    const std::wstring key = L"<key>" + std::to_wstring(i) + L"</key>";
    return key + std::wstring(kUnits - key.size(), L'x');
  };
  const std::size_t fit = COprLogQueue::kMaxQueueBytes / (4 + 2 * kUnits);
  const int total = static_cast<int>(fit) + 3;
  for (int i = 0; i < total; ++i) {
    ASSERT_EQ(queue_.Append(text(i)), COprLogQueue::kQueued) << i;
    EXPECT_LE(QueueBytes().size(), COprLogQueue::kMaxQueueBytes) << i;
  }
  support::WriteFile(queue_.QueuePath(), QueueBytes() + Length(-1));
  ASSERT_EQ(queue_.Append(text(total)), COprLogQueue::kQueued);
  const std::vector<std::wstring> texts = Take();
  ASSERT_EQ(texts.size(), fit);
  for (std::size_t i = 0; i < fit; ++i) EXPECT_EQ(texts[i], text(static_cast<int>(i) + total + 1 - static_cast<int>(fit)));
}

// Nothing queued gives an empty batch and no file.
TEST_F(OprLogQueueTest, NothingQueuedGivesAnEmptyBatch) {
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(plat::FileExists(queue_.PendingPath()));
}

// Appends from several threads each land whole.
TEST_F(OprLogQueueTest, ConcurrentAppendsLandWhole) {
  constexpr int kThreads = 4;
  constexpr int kEach = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kEach; ++i) queue_.Append(L"<key>" + std::to_wstring(t * 1000 + i) + L"</key>");
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(Take().size(), static_cast<std::size_t>(kThreads * kEach));
}

// A lock whose wait ran out holds nothing and gives nothing back: the holder's release
// still frees it exactly once.
TEST(EventLock, TimedOutWaitHoldsNothing) {
  plat::Event event(plat::Event::Mode::Auto, true);
  {
    CEventLock first(event, 0);
    ASSERT_TRUE(first.Held());
    {
      CEventLock second(event, 20);
      EXPECT_FALSE(second.Held());
    }
    EXPECT_FALSE(event.IsSet());
  }
  EXPECT_TRUE(event.IsSet());
  CEventLock third(event, 0);
  EXPECT_TRUE(third.Held());
}

}  // namespace
