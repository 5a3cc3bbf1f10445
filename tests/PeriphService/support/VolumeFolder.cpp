/*
 * Builds files, folders and symbolic links inside a temporary folder, making missing parent
 * folders first so that a test can name a deep path directly.
 */
#include "VolumeFolder.h"

#include <filesystem>

namespace periphtest {

void VolumeFolder::File(const std::string& relative, const std::string& content) const {
  const std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  support::WriteFile(path.string(), content);
}

void VolumeFolder::Folder(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

void VolumeFolder::Link(const std::string& relative, const std::string& target) const {
  const std::filesystem::path path = Path(relative);
  std::filesystem::create_directories(path.parent_path());
  // The target is stored as given and need not exist.
  std::filesystem::create_symlink(target, path);
}

}  // namespace periphtest
