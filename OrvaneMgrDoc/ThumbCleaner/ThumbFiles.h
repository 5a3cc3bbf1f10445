#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The file side of the thumbnail cleaner. It only ever deletes regular files of a picture
// type that lie, by their canonical folder, inside one of the watched folders; links are
// never followed and never deleted. Paths are UTF-8.
namespace thumbfiles {

enum class Removal { Deleted, Gone, Refused, Failed };

// The watched folders that exist, each as its canonical path.
std::vector<std::string> CanonicalRoots(const std::vector<std::string>& folders);

// Whether the name has a picture extension a thumbnail may have (case ignored).
bool IsThumbnailName(const std::string& name);

// Deletes the file at path: Gone when there is none, Refused when it is not a regular
// thumbnail file under one of roots (or path is not absolute), Failed when the system
// refused the deletion.
Removal Remove(const std::string& path, const std::vector<std::string>& roots);

// A thumbnail file found by Walk: its full path, name, size and modification time.
struct Found {
  std::string path;
  std::string name;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // Unix seconds
  int folder = -1;            // an open descriptor of its folder, valid during the call
};

// Walks root recursively (sub-folders whose names begin with "." and links are skipped)
// and calls visit for every regular thumbnail file.
void Walk(const std::string& root, const std::function<void(const Found&)>& visit);

// Deletes a file Walk found, relative to its folder; false when the system refused.
bool RemoveFound(const Found& found);

}  // namespace thumbfiles
