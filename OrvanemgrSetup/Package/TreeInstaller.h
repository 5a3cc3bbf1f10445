#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Archive/ArchiveReader.h"
#include "Contract/InstallList.h"
#include "plat/UniqueFd.h"

// Writes an archive's tree into the install folder. Every path is walked a folder at a time
// from the install folder's descriptor without following links (a link in the way fails
// with ELOOP or ENOTDIR); a file is written under a temporary name beside its place, created
// with O_EXCL, and renamed over what was there, so a running client keeps the files it has
// open and never sees a half-written one. It notes the files it wrote and the folders it
// made; a folder that was there keeps its mode. One thread.
class TreeInstaller final : public setuparchive::IArchiveSink {
 public:
  // Called after each file with its path and the bytes written so far of the total.
  using Progress = std::function<void(const std::string& path, std::uint64_t done, std::uint64_t total)>;

  TreeInstaller(int rootFd, Progress progress) : root_(rootFd), progress_(std::move(progress)) {}
  ~TreeInstaller() override { Abandon(); }
  TreeInstaller(const TreeInstaller&) = delete;
  TreeInstaller& operator=(const TreeInstaller&) = delete;

  int Totals(std::uint64_t files, std::uint64_t bytes) override;
  int Folder(const std::string& path, std::uint32_t mode) override;
  int BeginFile(const std::string& path, std::uint32_t mode, std::uint64_t size) override;
  int FileData(std::string_view bytes) override;
  int EndFile() override;

  // Removes the temporary file of a file not finished.
  void Abandon();

  // The files written so far and the folders made (relative paths).
  const setupcontract::InstallList& Written() const { return written_; }

 private:
  // The folder at path (relative, "" for the root), made when create is set; *made tells
  // whether its last part was made here.
  int OpenFolder(const std::string& path, bool create, plat::UniqueFd* fd, bool* made = nullptr);

  int root_;
  Progress progress_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  setupcontract::InstallList written_;
  // The file being written.
  plat::UniqueFd folder_;
  plat::UniqueFd file_;
  std::string path_;
  std::string name_;
  std::string temp_;
  std::uint32_t mode_ = 0;
};
