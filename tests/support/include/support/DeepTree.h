#pragma once

#include <string>

namespace support {

// Nested folders whose full path passes the system's limit (4,096 bytes), made one below
// the other through the folder above (mkdirat), with a file at the bottom: the file is
// there although no call can reach it by its whole path. Removed again, with everything in
// it, through open folders as well.
class DeepTree {
 public:
  // levels folders named name + the level's number under parent, the file of that name
  // and bytes in the deepest one.
  DeepTree(const std::string& parent, int levels, const std::string& name, const std::string& file,
           const std::string& bytes);
  ~DeepTree();
  DeepTree(const DeepTree&) = delete;
  DeepTree& operator=(const DeepTree&) = delete;

  bool Made() const { return made_; }
  const std::string& Top() const { return top_; }               // the first folder
  const std::string& DeepestFolder() const { return deepest_; }  // longer than the limit
  const std::string& FilePath() const { return file_; }

 private:
  std::string top_;
  std::string deepest_;
  std::string file_;
  bool made_ = false;
};

}  // namespace support
