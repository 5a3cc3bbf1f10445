#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace plat {

// Owns a file descriptor and closes it when the owner is destroyed, reset or assigned
// another one. Move-only; an owner is used by one thread at a time.
//
// A descriptor is closed once and never again, whatever close reports: Linux releases the
// number even when close fails with EINTR, and a second close could hit a descriptor that
// another thread has opened under that number meanwhile. Closing from the destructor or
// from Reset leaves errno as it was, so an error path can still report the failure that
// led to it.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }

  // Gives the descriptor up without closing it; the owner is empty afterwards.
  int Release() { return std::exchange(fd_, -1); }

  // Closes the held descriptor, if any, and takes fd; the one already held stays open.
  void Reset(int fd = -1) {
    if (fd == fd_) return;
    const int saved = errno;
    Close();
    fd_ = fd;
    errno = saved;
  }

  // Closes the held descriptor: 0, or the errno close reported (EINTR counts as closed, see
  // above). The owner is empty afterwards either way; 0 when it already was.
  int Close() {
    if (fd_ < 0) return 0;
    return ::close(std::exchange(fd_, -1)) == 0 || errno == EINTR ? 0 : errno;
  }

 private:
  int fd_ = -1;
};

}  // namespace plat
