#pragma once

#include <string>

#include "CloudDisk.h"

// Files in and out of the signed-in account's cloud disk, through the flat API's transfer
// exports and a task record of our own. Synchronous: each call blocks until the transfer has ended. Results are the
// service's codes, or kTransferFailed when the data request failed (the task's state in
// *state).
class CloudTransfer {
 public:
  static constexpr int kTransferFailed = -100;
  static constexpr int kLocalFile = -101;  // the local file cannot be read, or put in place

  explicit CloudTransfer(const CloudDisk& disk) : disk_(disk) {}

  // Stores the local file as name in the folder (a new version when the name is taken): the
  // announcement with its size and MD5, then its bytes when the service does not hold them.
  int Put(const std::string& localPath, const CloudEntry& folder, const std::wstring& name,
          unsigned* state) const;
  // Fetches the file into a temporary file beside localPath, renamed into place once whole.
  int Get(const CloudEntry& file, const std::string& localPath, unsigned* state) const;

 private:
  const CloudDisk& disk_;
};
