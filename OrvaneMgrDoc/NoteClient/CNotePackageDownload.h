#pragma once

#include <functional>
#include <memory>
#include <string>

#include "NoteClient/INoteDownload.h"
#include "plat/WinTypes.h"

struct tagTaskInfo;

// The download of the note client's package into a file through the service library's
// transfer record. The package host is not the service: the start function must send no
// credential (the flat API's downloadPublicFile). Read reports the bytes and, once the
// record's state has an outcome and its end event is set, the outcome. Cancel stops the
// transfer.
//
// The record is this object's; the destructor waits for the transfer's end at most
// kEndBoundMs before it frees it, and leaves a record whose transfer has not ended by then
// to that transfer (logged), since freeing it under a running transfer is not safe.
// Start, Read and Cancel on one thread at a time.
class CNotePackageDownload final : public INoteDownload {
 public:
  using StartFn = std::function<int(tagTaskInfo*)>;

  // Beyond the transfer layer's own limit for a transfer that receives nothing (60 s).
  static constexpr plat::DWORD kEndBoundMs = 90000;

  CNotePackageDownload(std::wstring url, std::string file, StartFn start);
  ~CNotePackageDownload();
  CNotePackageDownload(const CNotePackageDownload&) = delete;
  CNotePackageDownload& operator=(const CNotePackageDownload&) = delete;

  bool Start() override;
  Progress Read() override;
  void Cancel() override;

 private:
  const std::wstring url_;
  const std::string file_;
  const StartFn start_;
  std::unique_ptr<tagTaskInfo> task_;  // while a transfer may run on it
};
