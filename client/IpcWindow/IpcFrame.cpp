/*
 * Builds the frames that carry commands to the running client, and checks the data of received
 * ones. DecodeCommand sorts by command into IntCommand or TextCommand, and an empty optional means
 * refused.
 */
#include "IpcWindow/IpcFrame.h"

#include "plat/Text.h"

namespace ipc {

namespace {

constexpr int kLastShowCommand = 11;  // SW_FORCEMINIMIZE

std::optional<Command> IntCommand(int command, std::string_view data) {
  if (data.size() != 4) return std::nullopt;
  Command decoded{command, ReadInt(data), {}};
  // Only kShow has its value range checked; kQuit and kShowMain pass with any 32-bit value.
  if (command == kShow && (decoded.value < 0 || decoded.value > kLastShowCommand)) return std::nullopt;
  return decoded;
}

std::optional<Command> TextCommand(std::string_view data) {
  std::size_t size = data.size();
  // The four zero bytes LoginTextData makes for an empty text pass these checks too and decode to
  // an empty text.
  if (size < 2 || size % 2 != 0 || size > kMaxLoginTextBytes) return std::nullopt;
  if (data[size - 1] != '\0' || data[size - 2] != '\0') return std::nullopt;
  return Command{kLoginText, 0, plat::FromUtf16Le(data.data(), size, true)};
}

}  // namespace

std::string EncodeFrame(int command, std::string_view data) { return IntBytes(command) + std::string(data); }

std::string LoginTextData(const std::wstring& text) {
  if (text.empty()) return IntBytes(0);
  // The terminator is built by count, since a literal of zero characters would append nothing.
  // L"A" becomes the bytes 41 00 00 00.
  return plat::ToUtf16Le(text) + std::string(2, '\0');
}

std::optional<Command> DecodeCommand(unsigned long command, std::string_view data) {
  switch (command) {
    case kShow:
    case kQuit:
    case kShowMain:
      return IntCommand(static_cast<int>(command), data);
    case kLoginText:
      return TextCommand(data);
    default:
      return std::nullopt;
  }
}

}  // namespace ipc
