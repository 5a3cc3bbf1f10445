#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "XLogger/CMemWriter.h"
#include "XLogger/RingLayout.h"
#include "XLogger/RingNames.h"
#include "XLogger/XLogger.h"
#include "plat/Folders.h"
#include "plat/NamedEvent.h"
#include "support/ProgramRun.h"
#include "support/ServerProcess.h"
#include "support/TempHome.h"

namespace {

constexpr int kPerWriter = 2000;  // more than the ring holds, so writers wait for the reader

// Starts xlog-drain serving ring with its output in a file; returns its pid once ready.
pid_t StartDrain(const std::string& ring, const std::string& output, long count) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen(output.c_str(), "w", stdout);
    const std::string program = support::ProgramFile("xlog-drain");
    const std::string n = std::to_string(count);
    ::execl(program.c_str(), program.c_str(), ring.c_str(), "--serve", "--count", n.c_str(), nullptr);
    ::_exit(127);
  }
  return pid;
}

bool AwaitText(const std::string& file, const std::string& text) {
  for (int i = 0; i < 3000; ++i) {
    if (support::ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A writer process: opens a logger through the log server and writes its numbered records.
pid_t StartWriter(int writer) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    XLOGGER::XLogger logger;
    if (logger.Open(nullptr, nullptr, 0, nullptr) != 1) ::_exit(3);
    for (int i = 0; i < kPerWriter; ++i) {
      const std::wstring text = L"w" + std::to_wstring(writer) + L" " + std::to_wstring(i);
      logger.Write(text.c_str(), XLOGGER::XLOG_INFO, nullptr, 0);
    }
    logger.Close();
    ::_exit(0);
  }
  return pid;
}

// Stops a child the test did not see end.
struct ChildGuard {
  pid_t pid;
  ~ChildGuard() {
    if (pid > 0) support::StopChild(pid);
  }
};

// The child's exit code once it ended (at most 60 s; then it is stopped and -1 answered).
int ExitCode(pid_t pid) {
  int status = 0;
  for (int i = 0; i < 6000; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  support::StopChild(pid);
  return -1;
}

TEST(XLoggerProcesses, TwoWritersOneDrainEveryRecordInOrder) {
  support::TempHome home;
  const std::string output = home.File("drain.txt");
  ChildGuard drain{StartDrain("shared", output, 2 * kPerWriter)};
  ASSERT_TRUE(AwaitText(output, "ready\n"));
  const pid_t a = StartWriter(1);
  const pid_t b = StartWriter(2);
  EXPECT_EQ(ExitCode(a), 0);
  EXPECT_EQ(ExitCode(b), 0);
  EXPECT_EQ(ExitCode(std::exchange(drain.pid, -1)), 0);

  std::istringstream lines(support::ReadFile(output));
  std::string line;
  std::getline(lines, line);
  std::map<std::string, int> next;
  int total = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string pid, tid, level, writer;
    int number = -1;
    fields >> pid >> tid >> level >> writer >> number;
    EXPECT_EQ(level, "2");
    EXPECT_EQ(number, next[writer]) << writer;
    next[writer] = number + 1;
    ++total;
  }
  EXPECT_EQ(total, 2 * kPerWriter);
  EXPECT_EQ(next["w1"], kPerWriter);
  EXPECT_EQ(next["w2"], kPerWriter);
}

TEST(XLoggerProcesses, DrainToolRefusesACorruptIndex) {
  support::TempHome home;
  XLOGGER::CMemWriter ring;
  ASSERT_TRUE(ring.Init(L"spoilt"));
  XLOGGER::RingView(ring.View()).SetWriteIndex(7777);
  const support::ProgramRun run = support::RunProgram({support::ProgramFile("xlog-drain"), "spoilt", "--count", "1"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(XLOGGER::RingView(ring.View()).ReadIndex(), -1);
}

// A writer killed while it holds the lock leaves it abandoned; the next writer takes it.
TEST(XLoggerProcesses, ALockLeftByADeadWriterIsTakenOver) {
  support::TempHome home;
  XLOGGER::CMemWriter reader;
  ASSERT_TRUE(reader.Init(L"orphan"));
  const pid_t holder = ::fork();
  if (holder == 0) {
    XLOGGER::CMemWriter writer;
    if (!writer.Init(L"orphan")) ::_exit(3);
    XLOGGER::CRingLock& lock = writer.Lock();
    if (lock.Lock(1000) != XLOGGER::CRingLock::Outcome::kObtained) ::_exit(4);
    ::_exit(0);  // dies holding it
  }
  ASSERT_EQ(ExitCode(holder), 0);
  int freeSlots = 0;
  const unsigned char record[XLOGGER::kHeadBytes] = {};
  EXPECT_EQ(reader.Write(record, sizeof record, &freeSlots), 0);
  EXPECT_EQ(XLOGGER::RingView(reader.View()).WriteIndex(), 0);
  // the dead writer's handle is still counted: the ring's files stay until removed
  reader.Close();
  XLOGGER::RingNames names;
  ASSERT_TRUE(XLOGGER::MakeRingNames("orphan", &names));
  EXPECT_EQ(::unlink(names.ring.c_str()), 0);
  EXPECT_EQ(::unlink(names.lock.c_str()), 0);
}

// The last handle of a ring removes its files, which lie in the user's runtime folder.
TEST(XLoggerProcesses, TheLastHandleRemovesTheRing) {
  support::TempHome home;
  XLOGGER::RingNames names;
  ASSERT_TRUE(XLOGGER::MakeRingNames("brief", &names));
  const std::string file = names.ring;
  EXPECT_EQ(file.rfind(plat::RuntimeDir() + "/", 0), 0u) << file;
  {
    XLOGGER::CMemWriter first, second;
    ASSERT_TRUE(first.Init(L"brief"));
    ASSERT_TRUE(second.Init(L"brief"));
    first.Close();
    EXPECT_TRUE(std::filesystem::exists(file));
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(names.lock));
  EXPECT_FALSE(std::filesystem::exists(plat::NamedEvent::FilePath(names.readEvent)));
}

}  // namespace
