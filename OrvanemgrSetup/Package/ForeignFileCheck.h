#pragma once

#include <string>

#include "Archive/ArchiveReader.h"
#include "Contract/InstallList.h"

// The first file of an archive that lies in the install folder already without being an
// earlier installation's own: one named in that installation's list, or any path of the
// archive when the folder holds an installation older than the list (legacy). Read before
// anything is written, so that a user's file is never replaced. One thread.
class ForeignFileCheck final : public setuparchive::IArchiveSink {
 public:
  ForeignFileCheck(int rootFd, const setupcontract::InstallList& earlier, bool legacy)
      : root_(rootFd), earlier_(earlier), legacy_(legacy) {}

  int Totals(std::uint64_t, std::uint64_t) override { return 0; }
  int Folder(const std::string&, std::uint32_t) override { return 0; }
  // EEXIST, with Foreign() set, for a file in the way.
  int BeginFile(const std::string& path, std::uint32_t mode, std::uint64_t size) override;
  int FileData(std::string_view) override { return 0; }
  int EndFile() override { return 0; }

  const std::string& Foreign() const { return foreign_; }

 private:
  int root_;
  const setupcontract::InstallList& earlier_;
  bool legacy_;
  std::string foreign_;
};
