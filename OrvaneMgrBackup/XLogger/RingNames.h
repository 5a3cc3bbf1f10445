#pragma once

#include <string>

// The shared objects of a ring name N (the log server's answer): the files of the ring and
// of the write lock N + "_XLOGGER_WRITE_EVENT" in the user's runtime folder
// (plat::RuntimeObjectPath), and the name of the read event N + "_XLOGGER_READ_EVENT" (a
// plat::NamedEvent). Refused when N is empty, longer than 100 bytes or holds a byte outside
// [A-Za-z0-9._-]: the name comes from another process and never picks a path.
namespace XLOGGER {

struct RingNames {
  std::string ring;
  std::string lock;
  std::string readEvent;
};

bool MakeRingNames(const std::string& ringName, RingNames* names);

}  // namespace XLOGGER
