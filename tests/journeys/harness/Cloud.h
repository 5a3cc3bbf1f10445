// The cloud as the emulator holds it, for a journey's set-up and end state: folders and
// files made under paths of names, and the whole tree read back. Talks to the emulator's
// test hooks only, never signs in, so the client's session is left alone.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/Emulator.h"

namespace journey {

struct CloudEntry {
  std::string id;
  bool folder = false;
  std::int64_t size = 0;
  std::string digest;  // MD5 of a file's bytes, upper-case hexadecimal
};

class Cloud {
 public:
  Cloud(const support::Emulator& emulator, std::string account) : emulator_(emulator), account_(std::move(account)) {}

  // Live entries below the root by path ("Music/a.mp3"); empty when the emulator fails.
  std::map<std::string, CloudEntry> Tree() const;
  // Makes the folder (its parent must exist; "" is the root); its id, "" on failure.
  std::string MakeFolder(const std::string& path) const;
  // Stores the file (its folder must exist); its id, "" on failure. With updated
  // (yyyyMMddHHmmss, UTC) the file gets that update time instead of the present one.
  std::string PutFile(const std::string& path, const std::string& bytes, const std::string& updated = {}) const;
  // Makes folders "folder-0001"... and small files "file-0001.txt"... in the folder (it must
  // exist; "" is the root) in one go; false on failure.
  bool Fill(const std::string& path, int folders, int files) const;

  // True once the tree holds path as a file of exactly these bytes (within bound).
  bool WaitForFile(const std::string& path, const std::string& bytes, std::chrono::milliseconds bound) const;
  bool WaitForFolder(const std::string& path, std::chrono::milliseconds bound) const;
  // The paths among files (path -> bytes) and folders that the tree does not hold as given,
  // files byte for byte; empty once it holds them all.
  std::vector<std::string> Missing(const std::map<std::string, std::string>& files,
                                   const std::vector<std::string>& folders) const;
  // True once nothing lives at path (within bound).
  bool WaitUntilGone(const std::string& path, std::chrono::milliseconds bound) const;

  static std::string Md5(const std::string& bytes);

 private:
  // The id of the folder at path ("" is the root); "" when there is none.
  std::string FolderId(const std::string& path) const;

  const support::Emulator& emulator_;
  std::string account_;
};

}  // namespace journey
