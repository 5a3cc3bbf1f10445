#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "plat/Export.h"
#include "plat/LocalChannel.h"

namespace plat {

// The connecting side of a local channel (see LocalChannel.h for the frame format and the
// results of Send and Receive). One thread at a time.
class ORVANE_EXPORT LocalClient {
 public:
  static constexpr DWORD kSendTimeoutMs = 5000;

  LocalClient() = default;
  LocalClient(const LocalClient&) = delete;
  LocalClient& operator=(const LocalClient&) = delete;

  // ERROR_SUCCESS when connected to the server of the name; ERROR_FILE_NOT_FOUND when no
  // server listens there; ERROR_TIMEOUT when the server's queue stayed full for timeoutMs;
  // ERROR_ACCESS_DENIED when the socket cannot be reached or the listening process runs as
  // another user; ERROR_INVALID_PARAMETER for a name LocalSocketPath refuses.
  DWORD Connect(std::string_view name, DWORD timeoutMs);
  bool IsConnected() const { return channel_.IsOpen(); }
  void Close() { channel_.Close(); }
  void SetMaxFrame(std::size_t bytes) { channel_.SetMaxFrame(bytes); }

  DWORD Send(std::string_view frame, DWORD timeoutMs = kSendTimeoutMs) { return channel_.Send(frame, timeoutMs); }
  DWORD Receive(std::string* frame, DWORD timeoutMs) { return channel_.Receive(frame, timeoutMs); }
  // Sends the request and waits for one reply frame, both within timeoutMs.
  DWORD Call(std::string_view request, std::string* reply, DWORD timeoutMs);

 private:
  LocalChannel channel_;
};

}  // namespace plat
