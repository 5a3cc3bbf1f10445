#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "IpcWindow/WebPlugWire.h"

// Commands of the inter-process window "WND_MSG_MGRUI". They travel over the local channel
// of that name as frames of a 32-bit little-endian command followed by its data; the reply
// is a 32-bit little-endian 1 when the window took the command, else 0.
namespace ipc {

inline constexpr char kChannelName[] = "WND_MSG_MGRUI";
inline constexpr wchar_t kWindowClass[] = L"WND_MSG_MGRUI";

inline constexpr int kShow = 2;         // COMMON_NOTIFY_ICMD: 32-bit show command
inline constexpr int kQuit = 4;         // 32-bit 0
inline constexpr int kLoginText = 99;   // UTF-16LE text with its terminator, or a 32-bit 0
inline constexpr int kShowMain = 100;   // 32-bit 0

inline constexpr std::size_t kMaxLoginTextBytes = 65536;
inline constexpr std::size_t kMaxFrameBytes = 4 + kMaxLoginTextBytes;

// A command that passed its checks: value for 2/4/100, text for 99.
struct Command {
  int command = 0;
  int value = 0;
  std::wstring text;
};

using webwire::IntBytes;
using webwire::ReadInt;

std::string EncodeFrame(int command, std::string_view data);
// The data of command 99: the text in UTF-16LE with its terminator; a 32-bit 0 when empty.
std::string LoginTextData(const std::wstring& text);

// Checks a command's data: 2 takes exactly 4 bytes holding a show command (0 to 11); 4 and
// 100 exactly 4 bytes; 99 an even size of 2 to kMaxLoginTextBytes whose last unit is 0 (the
// text ends at the first 0). Anything else, and every other command, is refused.
std::optional<Command> DecodeCommand(unsigned long command, std::string_view data);

}  // namespace ipc
