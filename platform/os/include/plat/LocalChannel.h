#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/UniqueFd.h"
#include "plat/WinTypes.h"

namespace plat {

// Local channels carry frames over Unix-domain stream sockets in RuntimeDir(): a 32-bit
// little-endian length, then that many bytes. A frame may be empty.
inline constexpr std::size_t kDefaultMaxFrame = 16u << 20;

// The socket file that serves a channel name: RuntimeDir()/<encoded name>.sock (names are
// encoded as for NamedMutex). Empty when the name is empty or the path would not fit a
// socket address.
ORVANE_EXPORT std::string LocalSocketPath(std::string_view name);

// One connected socket carrying frames; owns the descriptor. One thread at a time.
//
// Results: ERROR_SUCCESS; ERROR_TIMEOUT when the time ran out; ERROR_NO_MORE_ITEMS when the
// peer closed the connection between frames; ERROR_INSUFFICIENT_BUFFER when the peer
// announced a frame longer than the limit; ERROR_INVALID_HANDLE when the channel is closed
// or the connection broke (a socket error, or the peer closed in the middle of a frame).
// Every failure closes the channel except a Receive time-out, which keeps a partly received
// frame for the next Receive (a Send time-out closes it: part of the frame may be out).
class ORVANE_EXPORT LocalChannel {
 public:
  explicit LocalChannel(int fd = -1, std::size_t maxFrame = kDefaultMaxFrame);
  ~LocalChannel();
  LocalChannel(const LocalChannel&) = delete;
  LocalChannel& operator=(const LocalChannel&) = delete;

  // Takes a connected socket (made non-blocking here), closing the one held before.
  void Attach(int fd);
  void Close();
  bool IsOpen() const { return fd_.Valid(); }
  int Fd() const { return fd_.Get(); }
  void SetMaxFrame(std::size_t bytes) { maxFrame_ = bytes; }

  // A frame longer than the limit is refused with ERROR_INVALID_PARAMETER; nothing is sent.
  DWORD Send(std::string_view frame, DWORD timeoutMs);
  // timeoutMs 0 takes what has already arrived without waiting.
  DWORD Receive(std::string* frame, DWORD timeoutMs);

 private:
  enum class Parse { Frame, NeedMore, TooLong };
  Parse TakeFrame(std::string* frame);
  DWORD Fail(DWORD rc);

  UniqueFd fd_;
  std::size_t maxFrame_;
  std::string inbox_;
};

}  // namespace plat
