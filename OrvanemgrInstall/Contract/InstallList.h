#pragma once

#include <set>
#include <sstream>
#include <string>
#include <string_view>

// The list of what an installation wrote in its install folder, "install.list" there: the
// setup package writes it (Contract/SetupContract.h) and orvanemgr-uninstall removes what it
// names and nothing else. One entry a line:
//   path       a file of the client's tree, relative to the install folder
//   path/      a folder of the tree that the installation made
//   /abs/dir/  a folder made on the way to the install folder, the install folder included
// Relative paths have no empty, "." or ".." part. A package that installs over an earlier
// installation keeps that one's entries: what an installation wrote stays its own.
namespace setupcontract {

inline constexpr char kInstallList[] = "install.list";

inline bool IsListedPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find_first_of(std::string_view("\0\n", 2)) != path.npos) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    const std::string_view part = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

struct InstallList {
  std::set<std::string> files;    // relative
  std::set<std::string> folders;  // relative, made by the installation
  std::set<std::string> above;    // absolute, made on the way (the install folder included)

  // Entries that break the rules above are skipped.
  static InstallList Parse(const std::string& text) {
    InstallList list;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
      const bool folder = !line.empty() && line.back() == '/';
      if (folder) line.pop_back();
      if (folder && !line.empty() && line.front() == '/' && IsListedPath(line.substr(1))) list.above.insert(line);
      else if (IsListedPath(line)) (folder ? list.folders : list.files).insert(line);
    }
    return list;
  }

  std::string Text() const {
    std::string text;
    for (const std::string& dir : above) text += dir + "/\n";
    for (const std::string& dir : folders) text += dir + "/\n";
    for (const std::string& file : files) text += file + "\n";
    return text;
  }

  void Merge(const InstallList& other) {
    files.insert(other.files.begin(), other.files.end());
    folders.insert(other.folders.begin(), other.folders.end());
    above.insert(other.above.begin(), other.above.end());
  }
};

}  // namespace setupcontract
