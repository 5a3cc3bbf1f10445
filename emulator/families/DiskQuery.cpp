/*
 * Turns a folder's or an account's entries into the ordered lists that a query shows. ListFolder
 * and FindFiles gather pointers from the tree, filter them and sort them; a page is cut from the
 * finished list, so its numbers count only the entries that passed the filters. The results own
 * nothing: they point into the DiskTree passed in and must not outlive it.
 */
#include "families/DiskQuery.h"

#include <algorithm>
#include <cstdlib>

#include "families/DiskWire.h"

namespace emu::disk {

namespace {

// Text without a leading number gives 0, so a malformed page number counts as an absent one.
long long Number(const std::string& text) { return text.empty() ? 0 : std::strtoll(text.c_str(), nullptr, 10); }

template <class Entry, class Key>
void SortBy(std::vector<const Entry*>& entries, bool descending, Key key) {
  // Descending order swaps the operands instead of negating the result, so equal keys still
  // compare as neither less and the stable sort keeps their incoming order.
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry* a, const Entry* b) {
    return descending ? key(b) < key(a) : key(a) < key(b);
  });
}

}  // namespace

PageRange PageRange::Parse(const std::string& start, const std::string& end) {
  PageRange range;
  const long long first = Number(start);
  const long long last = Number(end);
  // A 1-based inclusive end equals a 0-based exclusive one, so only the start is shifted: "3" and
  // "5" give first 2 and last 5, the entries at 2, 3 and 4.
  range.first = first > 1 ? static_cast<std::size_t>(first - 1) : 0;
  if (last > 0) range.last = static_cast<std::size_t>(last);
  return range;
}

void SortFolders(std::vector<const Folder*>& folders, const std::string& sortType, const std::string& direction) {
  const bool descending = direction == "1";
  if (sortType == "1") return SortBy(folders, descending, [](const Folder* f) { return f->updated; });
  SortBy(folders, descending, [](const Folder* f) { return f->name; });
}

void SortFiles(std::vector<const File*>& files, const std::string& sortType, const std::string& direction) {
  const bool descending = direction == "1";
  if (sortType == "1") return SortBy(files, descending, [](const File* f) { return f->updated; });
  if (sortType == "2") return SortBy(files, descending, [](const File* f) { return f->size; });
  SortBy(files, descending, [](const File* f) { return f->name; });
}

bool TypeMatches(const File& file, const std::string& contentType) {
  return contentType.empty() || contentType == "0" || contentType == "-1" || ContentTypeOf(file.name) == contentType;
}

bool SuffixMatches(const File& file, const std::string& suffixes) {
  if (suffixes.empty()) return true;
  const std::string own = SuffixOf(file.name);
  std::size_t start = 0;
  while (start <= suffixes.size()) {
    const std::size_t end = std::min(suffixes.find_first_of(",;", start), suffixes.size());
    std::string token = suffixes.substr(start, end - start);
    token.erase(0, token.find_first_not_of(' '));
    token.erase(token.find_last_not_of(' ') + 1);
    // The "x." makes a file name of the token, so SuffixOf treats it as it did the file's own
    // name. Empty results are skipped, or a blank token, as in "jpg,,png", could match files
    // without a suffix.
    const std::string wanted = SuffixOf("x." + token);
    if (!wanted.empty() && wanted == own) return true;
    start = end + 1;
  }
  return false;
}

FolderEntries FolderEntries::Page(const PageRange& range) const {
  FolderEntries page;
  const std::size_t last = std::min(range.last, Count());
  for (std::size_t i = range.first; i < last; ++i) {
    // Positions run through the folders and on into the files: with 3 folders and 4 files, the
    // range 2 to 5 takes folder 2 and files 0 and 1.
    if (i < folders.size()) {
      page.folders.push_back(folders[i]);
    } else {
      page.files.push_back(files[i - folders.size()]);
    }
  }
  return page;
}

FolderEntries ListFolder(const DiskTree& tree, const std::vector<Member>& members, const FolderListing& listing) {
  FolderEntries entries;
  if (listing.filterType != "2") {
    for (const Folder* f : tree.ChildFolders(listing.folderId)) {
      if (!f->hidden) entries.folders.push_back(f);
    }
    SortFolders(entries.folders, listing.catalogSortType, listing.sortDirection);
  }
  if (listing.filterType != "1") {
    for (const File* f : tree.ChildFiles(listing.folderId)) {
      if (TypeMatches(*f, listing.contentType)) entries.files.push_back(f);
    }
    SortFiles(entries.files, listing.contentSortType, listing.sortDirection);
  }
  // Members follow the sorted entries in the order given. One whose own parent is this folder was
  // already considered above and would otherwise appear twice.
  for (const Member& m : members) {
    const Folder* folder = m.kind == 'D' && listing.filterType != "2" ? tree.FindFolder(m.item) : nullptr;
    const File* file = m.kind == 'F' && listing.filterType != "1" ? tree.FindFile(m.item) : nullptr;
    if (folder && folder->parent != listing.folderId) entries.folders.push_back(folder);
    if (file && file->parent != listing.folderId && TypeMatches(*file, listing.contentType)) entries.files.push_back(file);
  }
  return entries;
}

std::vector<const File*> FindFiles(const DiskTree& tree, const std::string& contentType, const std::string& tag,
                                   const std::string& suffixes, const std::string& sortType,
                                   const std::string& direction) {
  std::vector<const File*> found;
  for (const File& f : tree.Files()) {
    const bool tagged = tag.empty() || std::find(f.tags.begin(), f.tags.end(), tag) != f.tags.end();
    if (!f.deleted && tagged && TypeMatches(f, contentType) && SuffixMatches(f, suffixes)) found.push_back(&f);
  }
  SortFiles(found, sortType, direction);
  return found;
}

}  // namespace emu::disk
