#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plat/WinTypes.h"

// A frame of the loopback link: a signed 32-bit little-endian payload length, then the
// payload. Requests carry the command XML as UTF-16LE, answers a 32-bit result.
namespace linkframe {

// The largest payload either end takes; a longer length field ends the connection before
// anything is allocated.
inline constexpr std::size_t kMaxPayload = 1u << 20;

enum class Received {
  kFrame,
  kClosed,    // the peer closed, or the connection failed, before a whole frame came
  kTimeout,   // no whole frame within the time-out
  kNegative,  // a negative length field
  kTooLong,   // a length field above kMaxPayload
};

std::string LengthField(std::int32_t length);
std::string IntPayload(std::int32_t value);
// The 32-bit value of a 4-byte payload; 0 for another size.
std::int32_t ReadInt(std::string_view payload);

// Sends the length field and the payload on the blocking or non-blocking socket fd, waiting
// at most timeoutMs of real time for the whole frame to go (INFINITE: no bound). False when
// it could not (the peer went, or the time passed).
bool SendFrame(int fd, std::string_view payload, plat::DWORD timeoutMs);
// Receives one whole frame, waiting at most timeoutMs of real time from the call for all of
// it. The payload is only set for kFrame.
Received RecvFrame(int fd, std::string* payload, plat::DWORD timeoutMs);
// Ends the sending on fd and drops what the peer still sends until it ends its own or
// timeoutMs of real time passed: a socket closed with input unread resets the connection,
// and the answers not yet sent go with it. For the end that closes fd next.
void EndSending(int fd, plat::DWORD timeoutMs);

}  // namespace linkframe
