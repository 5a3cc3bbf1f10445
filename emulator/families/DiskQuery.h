#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "families/DiskModel.h"
#include "families/DiskTree.h"

// Listings of the cloud disk: which entries a query shows, in which order, which page.
namespace emu::disk {

// startNumber and endNumber, 1-based and inclusive; an empty, zero or negative end goes to
// the last entry, an empty or non-positive start begins at the first.
struct PageRange {
  std::size_t first = 0;
  std::size_t last = static_cast<std::size_t>(-1);  // exclusive

  static PageRange Parse(const std::string& start, const std::string& end);
  template <class T>
  std::vector<T> Of(const std::vector<T>& all) const {
    if (first >= all.size()) return {};
    return std::vector<T>(all.begin() + first, all.begin() + std::min(last, all.size()));
  }
};

// Sort types: "1" update time, "2" size (files), anything else the name; direction "1"
// descending, else ascending. Ties keep id order.
void SortFolders(std::vector<const Folder*>& folders, const std::string& sortType, const std::string& direction);
void SortFiles(std::vector<const File*>& files, const std::string& sortType, const std::string& direction);

// An empty, "0" or "-1" content type takes every file.
bool TypeMatches(const File& file, const std::string& contentType);
// Suffixes separated by "," or ";" (blanks around them ignored), with or without their dot,
// compared without case; an empty list takes every file.
bool SuffixMatches(const File& file, const std::string& suffixes);

struct FolderListing {
  std::string folderId;
  std::string filterType;  // "1" folders only, "2" files only, else both
  std::string catalogSortType;
  std::string contentType;
  std::string contentSortType;
  std::string sortDirection;
};

// One folder's visible entries: its live sub-folders but the hidden ones, its live files
// of the content type, then the live members of a virtual folder; folders first.
struct FolderEntries {
  std::vector<const Folder*> folders;
  std::vector<const File*> files;
  std::size_t Count() const { return folders.size() + files.size(); }
  // The entries of the page, folders still first.
  FolderEntries Page(const PageRange& range) const;
};

FolderEntries ListFolder(const DiskTree& tree, const std::vector<Member>& members, const FolderListing& listing);

// The account's live files of the type, carrying the tag (when given) and one of the
// suffixes, sorted.
std::vector<const File*> FindFiles(const DiskTree& tree, const std::string& contentType, const std::string& tag,
                                   const std::string& suffixes, const std::string& sortType,
                                   const std::string& direction);

}  // namespace emu::disk
