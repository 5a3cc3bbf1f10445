#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Tool/FileMd5.h"
#include "Tool/FileMd5Stream.h"
#include "Tool/Md5Calc.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

ssize_t PreadAll(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}

class Md5FileTest : public ::testing::Test {
 protected:
  std::string Abs(const std::string& name) const { return dir.File(name); }
  support::TempDir dir;
};

// Known digests (RFC 1321 suite) in upper-case hexadecimal.
TEST_F(Md5FileTest, KnownVectors) {
  const struct {
    std::string bytes;
    const wchar_t* md5;
  } cases[] = {
      {"", L"D41D8CD98F00B204E9800998ECF8427E"},
      {"a", L"0CC175B9C0F1B6A831C399E269772661"},
      {"abc", L"900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", L"F96B697D7CB7938D525A2F31AAF161D0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       L"57EDF4A22BE3C955AC49DA2E2107B67A"},
      {std::string(1000000, 'a'), L"7707D6AE4E027C70EEA2A935C2296F21"},
  };
  for (const auto& c : cases) {
    support::WriteFile(Abs("v"), c.bytes);
    std::wstring hex;
    EXPECT_EQ(GetFileMd5Hex(W(Abs("v")), hex, nullptr), 0);
    EXPECT_EQ(hex, c.md5) << c.bytes.size();
  }
}

// A file of several read steps, odd length, agrees with md5sum.
TEST_F(Md5FileTest, ManyStepsAgreeWithMd5sum) {
  std::mt19937 random(7);
  std::string bytes(5 * 1024 * 1024 + 333, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  support::WriteFile(Abs("big"), bytes);
  const support::ProgramRun run = support::RunProgram({"md5sum", Abs("big")});
  ASSERT_EQ(run.exitCode, 0);
  std::wstring hex;
  ASSERT_EQ(GetFileMd5Hex(W(Abs("big")), hex, nullptr), 0);
  EXPECT_EQ(plat::ToUtf8(hex), Upper(run.output.substr(0, 32)));
}

// Missing files and folders fail with -1, a set stop with -2 before any byte is read (an
// empty file needs no step), and the output stays untouched on failure.
TEST_F(Md5FileTest, FailuresAndStop) {
  support::WriteFile(Abs("some"), "some bytes");
  support::WriteFile(Abs("empty"), "");
  std::atomic<bool> stop{true};
  std::wstring hex = L"untouched";
  EXPECT_EQ(GetFileMd5Hex(W(Abs("missing")), hex, nullptr), -1);
  EXPECT_EQ(GetFileMd5Hex(W(dir.Path()), hex, nullptr), -1);
  EXPECT_EQ(GetFileMd5Hex(W(Abs("some")), hex, &stop), -2);
  EXPECT_EQ(hex, L"untouched");
  EXPECT_EQ(GetFileMd5Hex(W(Abs("empty")), hex, &stop), 0);
  EXPECT_EQ(hex, L"D41D8CD98F00B204E9800998ECF8427E");
}

// What is no regular file fails at once, without being read: a named pipe (whose open
// would wait for a writer for ever), a device, a folder.
TEST_F(Md5FileTest, NonRegularFilesFailAtOnce) {
  ASSERT_EQ(::mkfifo(Abs("pipe").c_str(), 0600), 0);
  for (const std::string& path : {Abs("pipe"), std::string("/dev/zero"), std::string("/dev/null"), dir.Path()}) {
    std::wstring hex = L"untouched";
    EXPECT_EQ(GetFileMd5Hex(W(path), hex, nullptr), -1) << path;
    EXPECT_EQ(hex, L"untouched") << path;
  }
}

// Cuts the file short after the first read.
class TruncatingReader final : public IFileReadAt {
 public:
  explicit TruncatingReader(std::string path) : path_(std::move(path)) {}
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) override {
    const ssize_t got = PreadAll(fd, buffer, size, offset);
    if (++reads_ == 1) {
      EXPECT_EQ(::truncate(path_.c_str(), 1000), 0);
    }
    return got;
  }

 private:
  std::string path_;
  int reads_ = 0;
};

// A file truncated while it is hashed is a failure, not a crash.
TEST_F(Md5FileTest, FileTruncatedWhileHashed) {
  support::WriteFile(Abs("shrinks"), std::string(3 * 1024 * 1024, 's'));
  TruncatingReader reader(Abs("shrinks"));
  std::wstring hex = L"untouched";
  EXPECT_EQ(GetFileMd5Hex(W(Abs("shrinks")), hex, nullptr, &reader), -1);
  EXPECT_EQ(hex, L"untouched");
}

// A file digested in steps while it grows, the steps ending anywhere (inside a read step,
// on its edge, across several), gives the digest of the whole file; a step to beyond the
// file's end fails and a stop is kept, both leaving the steps already read counted.
TEST_F(Md5FileTest, StreamInStepsOfAGrowingFile) {
  std::mt19937 random(11);
  std::string bytes(3 * 1024 * 1024 + 77, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  std::wstring whole;
  support::WriteFile(Abs("all"), bytes);
  ASSERT_EQ(GetFileMd5Hex(W(Abs("all")), whole, nullptr), 0);
  const std::vector<std::uint64_t> ends[] = {
      {bytes.size()},
      {1, 2, 1024 * 1024, 1024 * 1024 + 1, bytes.size()},
      {5, 5, 3, 2 * 1024 * 1024 + 9, bytes.size()},
  };
  for (const auto& steps : ends) {
    FileMd5Stream stream;
    for (const std::uint64_t end : steps) {
      support::WriteFile(Abs("growing"), bytes.substr(0, end));  // the file as written so far
      ASSERT_EQ(stream.ReadTo(W(Abs("growing")), end, nullptr), 0) << end;
      EXPECT_EQ(stream.Offset(), std::max<std::uint64_t>(end, steps.front())) << end;
    }
    Md5Digest digest = {};
    ASSERT_TRUE(stream.Take(digest));
    EXPECT_EQ(Md5Hex(digest), whole);
    EXPECT_EQ(stream.Offset(), 0u);
  }

  FileMd5Stream stream;
  support::WriteFile(Abs("short"), bytes.substr(0, 100));
  EXPECT_EQ(stream.ReadTo(W(Abs("short")), 200, nullptr), -1);
  EXPECT_EQ(stream.Offset(), 100u);
  EXPECT_EQ(stream.ReadTo(W(Abs("missing")), 300, nullptr), -1);
  std::atomic<bool> stop{true};
  EXPECT_EQ(stream.ReadTo(W(Abs("all")), 300, &stop), -2);
  EXPECT_EQ(stream.Offset(), 100u);
  EXPECT_EQ(stream.ReadTo(W(Abs("all")), bytes.size(), nullptr), 0);
  Md5Digest digest = {};
  ASSERT_TRUE(stream.Take(digest));
  EXPECT_EQ(Md5Hex(digest), whole);

  stream.ReadTo(W(Abs("short")), 50, nullptr);
  stream.Reset();
  EXPECT_EQ(stream.Offset(), 0u);
  ASSERT_EQ(stream.ReadTo(W(Abs("all")), bytes.size(), nullptr), 0);
  ASSERT_TRUE(stream.Take(digest));
  EXPECT_EQ(Md5Hex(digest), whole);
}

// A reader that holds the first read of each file until the gate opens, reads one byte at
// a time, and notes the order in which files were begun (by their real sizes).
class GateReader final : public IFileReadAt {
 public:
  ssize_t ReadAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) override {
    if (offset == 0) {
      struct stat info = {};
      ::fstat(fd, &info);
      std::unique_lock<std::mutex> hold(lock_);
      begun_.push_back(info.st_size);
      changed_.notify_all();
      changed_.wait(hold, [&] { return open_; });
    }
    return PreadAll(fd, buffer, size < 1 ? size : 1, offset);
  }
  bool AwaitBegun(std::size_t count) {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, std::chrono::seconds(10), [&] { return begun_.size() >= count; });
  }
  void Open() {
    std::lock_guard<std::mutex> hold(lock_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<off_t> Begun() {
    std::lock_guard<std::mutex> hold(lock_);
    return begun_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = false;
  std::vector<off_t> begun_;
};

// Polls bDone as the transfer engine does, giving up after 10 s.
bool AwaitDone(const Md5Task& task) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!task.bDone && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return task.bDone;
}

class Md5CalcTest : public Md5FileTest {
 protected:
  Md5Task* Task(const std::string& name, std::size_t realSize, std::uint64_t nSize) {
    support::WriteFile(Abs(name), std::string(realSize, 'x'));
    auto& task = tasks.emplace_back(std::make_unique<Md5Task>());
    task->strPath = W(Abs(name));
    task->nSize = nSize;
    return task.get();
  }
  std::vector<std::unique_ptr<Md5Task>> tasks;
  support::ManualClock clock;
  GateReader reader;
};

// While the worker holds a first file, later tasks queue smallest first, equal sizes in
// their order of arrival; each ends with its digest.
TEST_F(Md5CalcTest, SmallestFirst) {
  CMd5Calc calc(clock, &reader);
  Md5Task* first = Task("first", 1, 1);
  Md5Task* large = Task("large", 10, 10 * 1024 * 1024);
  Md5Task* small = Task("small", 11, 1024);
  Md5Task* equalA = Task("equalA", 12, 5000);
  Md5Task* equalB = Task("equalB", 13, 5000);
  ASSERT_TRUE(calc.AddFile(first));
  ASSERT_TRUE(reader.AwaitBegun(1));
  for (Md5Task* task : {large, small, equalA, equalB}) ASSERT_TRUE(calc.AddFile(task));
  reader.Open();
  for (Md5Task* task : {first, large, small, equalA, equalB}) ASSERT_TRUE(AwaitDone(*task));
  EXPECT_EQ(reader.Begun(), (std::vector<off_t>{1, 11, 12, 13, 10}));
  EXPECT_EQ(small->strMd5.size(), 32u);
}

// A caller that waits on done and then on WaitUntilFinished finds bDone set and the digest
// there every time: the worker sets done a moment before bDone.
TEST_F(Md5CalcTest, WaitUntilFinishedAfterDoneSeesBDone) {
  CMd5Calc calc;
  for (int i = 0; i < 200; ++i) {
    Md5Task* task = Task("wait" + std::to_string(i), 16, 16);
    ASSERT_TRUE(calc.AddFile(task));
    ASSERT_TRUE(plat::SystemClock().Wait(task->done, 10000));
    calc.WaitUntilFinished(task);
    EXPECT_TRUE(task->bDone);
    EXPECT_EQ(task->strMd5.size(), 32u);
  }
}

// Refused tasks: null and an empty path.
TEST_F(Md5CalcTest, AddRefusals) {
  CMd5Calc calc(clock, &reader);
  Md5Task empty;
  EXPECT_FALSE(calc.AddFile(nullptr));
  EXPECT_FALSE(calc.AddFile(&empty));
  EXPECT_FALSE(calc.CancelFile(nullptr));
}

// Cancelling a task the worker is hashing waits until the worker has let go of it: the
// cancel has begun its wait while the digest is held, returns false after the worker set
// bDone, and the digest stopped without a result. A queued task is taken off at once and
// never read.
TEST_F(Md5CalcTest, CancelWhileHashingWaitsForTheWorker) {
  CMd5Calc calc(clock, &reader);
  ASSERT_TRUE(clock.AwaitWaits(1));  // the worker waits for work
  Md5Task* busy = Task("busy", 8, 8);
  Md5Task* queued = Task("queued", 9, 9);
  ASSERT_TRUE(calc.AddFile(busy));
  ASSERT_TRUE(reader.AwaitBegun(1));
  ASSERT_TRUE(calc.AddFile(queued));
  EXPECT_TRUE(calc.CancelFile(queued));
  EXPECT_TRUE(queued->bDone);

  std::atomic<bool> returned{false};
  bool removed = true;
  std::thread canceller([&] {
    removed = calc.CancelFile(busy);
    returned = true;
  });
  ASSERT_TRUE(clock.AwaitWaits(2));  // the canceller waits for the worker
  EXPECT_FALSE(returned);
  EXPECT_FALSE(busy->bDone);
  reader.Open();
  canceller.join();
  EXPECT_FALSE(removed);
  EXPECT_TRUE(busy->bDone);
  EXPECT_TRUE(busy->strMd5.empty());
  EXPECT_EQ(reader.Begun(), (std::vector<off_t>{8}));
}

// A named pipe among the files fails without holding the worker: the files after it are
// digested.
TEST_F(Md5CalcTest, NamedPipeDoesNotHoldTheWorker) {
  CMd5Calc calc;
  ASSERT_EQ(::mkfifo(Abs("pipe").c_str(), 0600), 0);
  Md5Task* pipe = tasks.emplace_back(std::make_unique<Md5Task>()).get();
  pipe->strPath = W(Abs("pipe"));
  Md5Task* after = Task("after", 3, 3);
  ASSERT_TRUE(calc.AddFile(pipe));
  ASSERT_TRUE(calc.AddFile(after));
  ASSERT_TRUE(AwaitDone(*pipe));
  ASSERT_TRUE(AwaitDone(*after));
  EXPECT_TRUE(pipe->strMd5.empty());
  EXPECT_EQ(after->strMd5.size(), 32u);
}

// A digest whose read hangs does not hold its cancel: after kCancelWaitMs of the clock the
// task is done without a digest and belongs to the caller again (here it is freed at once);
// when the read comes back the worker drops its result and serves the next task.
TEST_F(Md5CalcTest, CancelOfAHangingReadIsBounded) {
  CMd5Calc calc(clock, &reader);
  ASSERT_TRUE(clock.AwaitWaits(1));
  auto hanging = std::make_unique<Md5Task>();
  support::WriteFile(Abs("hangs"), "bytes");
  hanging->strPath = W(Abs("hangs"));
  ASSERT_TRUE(calc.AddFile(hanging.get()));
  ASSERT_TRUE(reader.AwaitBegun(1));

  std::atomic<bool> returned{false};
  std::thread canceller([&] {
    EXPECT_FALSE(calc.CancelFile(hanging.get()));
    returned = true;
  });
  ASSERT_TRUE(clock.AwaitWaits(2));
  EXPECT_FALSE(returned);
  clock.Advance(CMd5Calc::kCancelWaitMs);
  canceller.join();
  EXPECT_TRUE(hanging->bDone);
  EXPECT_TRUE(hanging->strMd5.empty());
  hanging.reset();

  Md5Task* next = Task("next", 4, 4);
  ASSERT_TRUE(calc.AddFile(next));
  reader.Open();
  ASSERT_TRUE(AwaitDone(*next));
  EXPECT_EQ(next->strMd5.size(), 32u);
}

}  // namespace
