/*
 * Moves bytes between strings and a caller's pointer-and-length pairs. The checks come before the
 * first write, so a refusal leaves the caller's memory as it was.
 */
#include "CallerBuffer.h"

#include <cstring>

namespace sigvault {

namespace {

bool Give(const std::string& result, void* out, int* length, std::size_t extra) {
  if (out == nullptr || length == nullptr || *length < 0) return false;
  // extra is the room for the NUL: a text of 5 characters needs a length of at least 6, and 5 is
  // stored back.
  if (result.size() + extra > static_cast<std::size_t>(*length)) return false;
  std::memcpy(out, result.data(), result.size());
  if (extra != 0) static_cast<char*>(out)[result.size()] = '\0';
  *length = static_cast<int>(result.size());
  return true;
}

}  // namespace

bool GiveBytes(const std::string& result, unsigned char* out, int* length) { return Give(result, out, length, 0); }

bool GiveText(const std::string& result, char* out, int* length) { return Give(result, out, length, 1); }

bool TakeBytes(const unsigned char* data, int length, std::string* bytes) {
  if (length < 0 || (data == nullptr && length != 0)) return false;
  bytes->assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return true;
}

}  // namespace sigvault
