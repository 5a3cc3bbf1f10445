#pragma once

#include <string>

#include "support/TempHome.h"

namespace periphtest {

// A temporary folder standing in for a mounted volume; paths are relative to it.
class VolumeFolder {
 public:
  const std::string& Root() const { return dir_.Path(); }
  std::string Path(const std::string& relative) const { return dir_.File(relative); }

  // Makes the file (and its folders) with the content.
  void File(const std::string& relative, const std::string& content = "x") const;
  void Folder(const std::string& relative) const;
  // A symbolic link at relative pointing at target.
  void Link(const std::string& relative, const std::string& target) const;

 private:
  support::TempDir dir_;
};

}  // namespace periphtest
