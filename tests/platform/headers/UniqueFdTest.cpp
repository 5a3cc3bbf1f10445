#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "plat/UniqueFd.h"

// This program's own close: it closes through the system call and counts the calls per
// descriptor, and when told it reports EINTR after closing, as Linux may.
namespace {
std::atomic<int> g_watchedFd{-1};
std::atomic<int> g_watchedCloses{0};
std::atomic<bool> g_interruptNext{false};
}  // namespace

extern "C" int close(int fd) {
  const long rc = ::syscall(SYS_close, fd);
  if (fd == g_watchedFd.load()) g_watchedCloses.fetch_add(1);
  if (rc == 0 && g_interruptNext.exchange(false)) {
    errno = EINTR;
    return -1;
  }
  return static_cast<int>(rc);
}

namespace {

using plat::UniqueFd;

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

// Counts the closes of one descriptor from here on.
void Watch(int fd) {
  g_watchedFd = fd;
  g_watchedCloses = 0;
}

// Destruction closes; Release hands the descriptor over untouched; a move leaves one owner.
TEST(UniqueFd, OwnershipFollowsMoveAndRelease) {
  const int a = OpenNull();
  ASSERT_GE(a, 0);
  {
    UniqueFd owner(a);
    UniqueFd moved(std::move(owner));
    EXPECT_FALSE(owner.Valid());
    EXPECT_EQ(moved.Get(), a);
    UniqueFd assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Get(), a);
    Watch(a);
  }
  EXPECT_FALSE(IsOpen(a));
  EXPECT_EQ(g_watchedCloses, 1);

  const int b = OpenNull();
  {
    UniqueFd owner(b);
    EXPECT_EQ(owner.Release(), b);
    EXPECT_FALSE(owner.Valid());
  }
  EXPECT_TRUE(IsOpen(b));
  ::close(b);
}

// Reset closes the old descriptor and takes the new one; resetting to the one held, or
// assigning an owner to itself, keeps it open; assigning another owner closes the old.
TEST(UniqueFd, ResetAndAssignClose) {
  const int a = OpenNull();
  const int b = OpenNull();
  UniqueFd owner(a);
  owner.Reset(a);
  EXPECT_TRUE(IsOpen(a));
  UniqueFd& self = owner;
  owner = std::move(self);
  EXPECT_EQ(owner.Get(), a);
  EXPECT_TRUE(IsOpen(a));
  owner.Reset(b);
  EXPECT_FALSE(IsOpen(a));
  EXPECT_EQ(owner.Get(), b);
  owner = UniqueFd(OpenNull());
  EXPECT_FALSE(IsOpen(b));
  owner.Reset();
  EXPECT_FALSE(owner.Valid());
}

// A close that failed still gives the number up: the owner is empty and never closes the
// descriptor opened later under that number.
TEST(UniqueFd, FailedCloseIsNotRepeated) {
  const int a = OpenNull();
  UniqueFd owner(a);
  ::close(a);  // closed behind the owner's back
  EXPECT_EQ(owner.Close(), EBADF);
  EXPECT_FALSE(owner.Valid());
  const int reused = OpenNull();
  ASSERT_EQ(reused, a);
  EXPECT_EQ(owner.Close(), 0);
  owner.Reset();
  EXPECT_TRUE(IsOpen(reused));
  ::close(reused);
}

// close interrupted by a signal has released the descriptor: Close reports success and
// does not try again, and the destructor does not either.
TEST(UniqueFd, InterruptedCloseCountsAsClosed) {
  const int a = OpenNull();
  {
    UniqueFd owner(a);
    Watch(a);
    g_interruptNext = true;
    EXPECT_EQ(owner.Close(), 0);
    EXPECT_FALSE(owner.Valid());
  }
  EXPECT_EQ(g_watchedCloses, 1);
  EXPECT_FALSE(IsOpen(a));
}

// Closing on the way out of an error path keeps the errno that the path reports.
TEST(UniqueFd, DestructionAndResetKeepErrno) {
  {
    UniqueFd owner(OpenNull());
    errno = ENOSPC;
  }
  EXPECT_EQ(errno, ENOSPC);
  UniqueFd owner(OpenNull());
  ::close(owner.Get());  // the reset's close now fails with EBADF
  errno = EACCES;
  owner.Reset();
  EXPECT_EQ(errno, EACCES);
}

}  // namespace
