/*
 * Gives both link ends their socket, and wraps the frame functions with logging. A call may name
 * an accepted connection's socket or pass -1 for the object's own, which Init must have made.
 */
#include "Link/CCommunicationBase.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include "WebPlugLog/CLog.h"

namespace {

constexpr wchar_t kBase[] = L"CCommunicationBase";

}  // namespace

bool CCommunicationBase::Init() {
  // A non-blocking socket lets calls return at once instead of hanging, which the time-outs depend
  // on. Reset replaces any socket from an earlier Init.
  socket_.Reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP));
  if (socket_.Valid()) return true;
  WEBPLUG_LOG_ERRNO(CLog::kError, -1, kBase, L"初始化网络环境失败");
  return false;
}

bool CCommunicationBase::Send_(std::string_view data, int socket, plat::DWORD timeoutMs) {
  if (linkframe::SendFrame(Socket(socket), data, timeoutMs)) return true;
  WEBPLUG_LOG(CLog::kError, kBase, L"发送数据失败[%d]", -1);
  return false;
}

// The switch just picks the log line; the outcome goes back unchanged for the caller to act on.
linkframe::Received CCommunicationBase::Recv_(std::string* payload, int socket, plat::DWORD timeoutMs) {
  const linkframe::Received got = linkframe::RecvFrame(Socket(socket), payload, timeoutMs);
  switch (got) {
    case linkframe::Received::kFrame:
      break;
    case linkframe::Received::kNegative:
      WEBPLUG_LOG(CLog::kError, kBase, L"negative frame length, connection ended");
      break;
    case linkframe::Received::kTooLong:
      WEBPLUG_LOG(CLog::kError, kBase, L"frame longer than %d bytes, connection ended",
                  static_cast<int>(linkframe::kMaxPayload));
      break;
    case linkframe::Received::kTimeout:
      WEBPLUG_LOG(CLog::kWarn, kBase, L"no whole frame within %u ms, connection ended", timeoutMs);
      break;
    // A closed connection returns without a log line.
    case linkframe::Received::kClosed:
      break;
  }
  return got;
}
