#pragma once

#include <optional>
#include <string>

#include "plat/WinTypes.h"

// What a download does with the body of a reply whose status was accepted, decided once
// before its first block is written.
enum class ResumeVerdict {
  Append,   // write at the bytes done
  Restart,  // the reply is the whole file: cut the target to 0 and write from there
  Refuse,   // the reply does not continue the file: fail the transfer
};

// The transfer as it was sent: the bytes done (the resume offset), the total size the owner
// set (0: not known) and the end of the request's Range, when it names one.
struct ResumeStart {
  plat::UINT64 done = 0;
  plat::UINT64 ownerTotal = 0;
  std::optional<plat::INT64> rangeEnd;

  // The whole file's size: the owner's total, else the Range's end + 1.
  std::optional<plat::UINT64> WholeSize() const;
};

// A 206 continues the file only when its Content-Range starts at the bytes done. Any other
// status at a resume offset above 0 must carry a Content-Length: the whole file restarts,
// exactly the rest appends, anything else is refused. At offset 0 every reply appends.
ResumeVerdict DecideResume(const ResumeStart& start, const std::string& responseHeader);
