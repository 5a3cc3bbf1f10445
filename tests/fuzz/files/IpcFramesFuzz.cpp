// The local channel of the shell's commands ("WND_MSG_MGRUI") as another process may write
// it: the bytes arrive on a connected socket, the channel cuts them into frames within the
// window's limit, and each frame is checked and decoded as the window does (command, data,
// the log-in text read as the log-in dialog reads it). A frame must never exceed the limit,
// and a decoded command must be one of the four with data of its rules.

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "IpcWindow/IpcFrame.h"
#include "IpcWindow/WebLoginParam.h"
#include "IpcWindow/WebXml.h"
#include "plat/LocalChannel.h"

namespace {

constexpr int kMaxFrames = 64;

void CheckCommand(const std::string& frame) {
  if (frame.size() < 4) return;
  const std::string_view data = std::string_view(frame).substr(4);
  const auto command = static_cast<std::uint32_t>(ipc::ReadInt(frame));
  const std::optional<ipc::Command> decoded = ipc::DecodeCommand(command, data);
  if (!decoded) return;
  if (decoded->command != static_cast<int>(command)) std::abort();
  if (decoded->command == ipc::kShow && (decoded->value < 0 || decoded->value > 11)) std::abort();
  if (decoded->command != ipc::kLoginText) return;
  if (decoded->text.find(L'\0') != std::wstring::npos || decoded->text.size() > data.size() / 2) std::abort();
  WebLoginParam param;
  if (!decoded->text.empty()) ParseCmdParam(decoded->text, param, kWebStartKind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) std::abort();
  // The sender's bytes, as much as the socket takes at once (a fuzz input is far smaller).
  const ssize_t sent = ::send(ends[0], data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
  if (sent < 0 && size > 0) std::abort();
  ::close(ends[0]);
  plat::LocalChannel channel(ends[1], ipc::kMaxFrameBytes);
  std::string frame;
  for (int i = 0; i < kMaxFrames && channel.Receive(&frame, 0) == plat::ERROR_SUCCESS; ++i) {
    if (frame.size() > ipc::kMaxFrameBytes) std::abort();
    CheckCommand(frame);
  }
  return 0;
}
