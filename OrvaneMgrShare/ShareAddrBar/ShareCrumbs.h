#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mfcctrl/Draw/StringTriple.h"

// One crumb of an address path: folder id (first), parent folder id (second), name (third).
using AddrCrumb = StringTriple;
// The (id, name) pairs of a folder's full path, outermost first and the folder last; empty
// when it is not known.
using PathQuery = std::function<std::vector<std::pair<std::wstring, std::wstring>>(const std::wstring& id)>;

// What an address bar remembers: the folder shown with its name and the one before it, the
// back and forward history of folders visited, and a cache of crumb paths from the root
// down to each folder seen. No window: the bar draws what this answers. GUI thread only.
class ShareCrumbs {
 public:
  void Init(const std::wstring& rootId, const std::wstring& rootName, PathQuery query);

  // The folder shown from now on; the same folder again changes nothing.
  void SetCurrentFolder(const std::wstring& id);
  void SetCurrentAndParent(const std::wstring& id, const std::wstring& parent);
  void SetCurrentName(const std::wstring& name) { currentName_ = name; }
  // Records the current folder in the history (stepping forward when it is the next entry,
  // dropping the forward entries otherwise) and builds its crumb path once.
  void Navigate();

  bool CanGoBack() const;
  bool CanGoForward() const;
  void GoBack();
  void GoForward();
  std::wstring GetBackFolder() const;
  std::wstring GetForwardFolder() const;
  std::wstring GetHistoryFolder() const;
  const std::wstring& GetCurrentFolder() const { return current_; }

  // The current folder's crumb path; null while none is cached.
  const std::vector<AddrCrumb>* CurrentPath() const;
  void RenameFolder(const std::wstring& id, const std::wstring& name);
  bool RemoveFromHistory(const std::wstring& id);
  bool RemoveListFromHistory(const std::vector<std::wstring>& ids);
  bool ForgetPaths(const std::vector<std::wstring>& ids);
  // Where two neighbouring entries are the same folder, the first goes.
  void CollapseHistory();
  // The folders the cached paths show below id, in passes down the paths; a folder is
  // searched once, so paths that lead round in a circle still end the search.
  void CollectDescendants(const std::wstring& id, std::vector<std::wstring>& out) const;

  const std::vector<std::wstring>& HistoryFolders() const { return folders_; }
  int Position() const { return position_; }

 private:
  void BuildCrumbPath();
  // The position moves back for an entry before it (or at it, with atPositionToo).
  void RemoveEntry(std::size_t index, bool atPositionToo);

  std::wstring rootId_;
  PathQuery query_;
  std::vector<std::wstring> names_;
  std::vector<std::wstring> folders_;
  std::wstring current_;
  std::wstring previous_;
  std::wstring currentName_;
  std::map<std::wstring, std::vector<AddrCrumb>> paths_;
  int position_ = 0;
};
