#include "Pack/SetupPack.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Archive/ArchivePath.h"
#include "Archive/ArchiveWriter.h"
#include "Resource/ResourceWriter.h"
#include "Resource/SetupItems.h"

namespace setuppack {

namespace {

namespace fs = std::filesystem;

std::uint32_t ModeOf(const fs::path& file) {
  struct stat info {};
  return ::stat(file.c_str(), &info) == 0 && (info.st_mode & S_IXUSR) != 0 ? 0755 : 0644;
}

// The regular files below folder, relative, in name order.
int FilesBelow(const fs::path& folder, std::vector<std::string>* files, std::string* problem) {
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory()) continue;
    const std::string relative = fs::relative(it->path(), folder).generic_string();
    if (!it->is_regular_file() || it->is_symlink() || !setuparchive::IsSafeArchivePath(relative) ||
        relative.find('\n') != std::string::npos) {
      *problem = it->path().string();
      return EINVAL;
    }
    files->push_back(relative);
  }
  if (error) return error.value();
  std::sort(files->begin(), files->end());
  return 0;
}

bool WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(out << text);
}

}  // namespace

int MakePackage(const std::string& program, const std::string& folder, const std::string& out, std::string* problem) {
  const std::string archive = out + ".files";
  int rc = setuparchive::WriteArchive(folder, archive, problem);
  if (rc == 0) {
    rc = setupres::AppendResources(
        program, {{setupres::kPackageFilesType, setupres::kPackageFilesNumber, 0644, archive}}, out);
  }
  ::unlink(archive.c_str());
  return rc;
}

int MakeBootstrapper(const std::string& program, const std::string& folder, const std::string& out,
                     std::string* problem) {
  std::vector<std::string> files;
  if (int rc = FilesBelow(folder, &files, problem)) return rc;
  const auto installer = std::find(files.begin(), files.end(), setupres::kInstallerName);
  if (installer == files.end()) {
    *problem = fs::path(folder) / setupres::kInstallerName;
    return ENOENT;
  }
  files.erase(installer);
  std::vector<setupres::ResourceSource> items;
  std::string list;
  std::uint32_t number = setupres::kFirstFileNumber;
  for (const std::string& file : files) {
    const fs::path path = fs::path(folder) / file;
    items.push_back({setupres::kFileType, number, ModeOf(path), path.string()});
    list += std::to_string(number++) + " " + file + "\n";
  }
  const fs::path installerPath = fs::path(folder) / setupres::kInstallerName;
  items.push_back({setupres::kInstallerType, setupres::kInstallerNumber, 0755, installerPath.string()});
  const std::string listFile = out + ".list";
  if (!WriteText(listFile, list)) return errno != 0 ? errno : EIO;
  items.insert(items.begin(), {setupres::kFileType, setupres::kFileListNumber, 0644, listFile});
  const int rc = setupres::AppendResources(program, items, out);
  ::unlink(listFile.c_str());
  return rc;
}

}  // namespace setuppack
