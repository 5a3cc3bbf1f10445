/*
 * Checks a ring name, then derives the two file paths and the event name from it.
 */
#include "XLogger/RingNames.h"

#include <algorithm>

#include "plat/RuntimeObjects.h"

namespace XLOGGER {

namespace {
// No '/' gets through, and a name such as ".." becomes an ordinary file name once its suffix is
// added.
bool NameByteAllowed(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '-';
}
}  // namespace

bool MakeRingNames(const std::string& ringName, RingNames* names) {
  if (ringName.empty() || ringName.size() > 100) return false;
  if (!std::all_of(ringName.begin(), ringName.end(), [](char c) { return NameByteAllowed(static_cast<unsigned char>(c)); }))
    return false;
  names->ring = plat::RuntimeObjectPath(ringName + "_XLOGGER_RING", "ring");
  names->lock = plat::RuntimeObjectPath(ringName + "_XLOGGER_WRITE_EVENT", "lock");
  names->readEvent = ringName + "_XLOGGER_READ_EVENT";
  // The names are already written when this returns false, so use them only on true.
  return !names->ring.empty() && !names->lock.empty();
}

}  // namespace XLOGGER
