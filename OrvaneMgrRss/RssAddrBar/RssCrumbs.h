#pragma once

#include <map>
#include <string>
#include <vector>

// One crumb of an address path: the folder, its parent, its name and its tag (the public
// account the folder belongs to; empty for the two roots).
struct AddrCrumbEx {
  std::wstring id;
  std::wstring parent;
  std::wstring name;
  std::wstring tag;
  bool operator==(const AddrCrumbEx&) const = default;
};

// What a subscription address bar remembers: the folder shown with its name, tag and the
// folder before it, the back and forward history of (folder, name, tag) entries, and a
// cache of crumb paths from the root down to each folder seen, built from the path of the
// folder before it (never asked of a cache). No window: the bar draws what this answers.
// GUI thread only.
class RssCrumbs {
 public:
  // The root becomes current (empty tag) and the first history entry.
  void Init(const std::wstring& rootId, const std::wstring& rootName);

  // The folder shown from now on; the one shown so far becomes its parent, even when it
  // is the same folder.
  void SetCurrentFolder(const std::wstring& id);
  void SetCurrentName(const std::wstring& name) { currentName_ = name; }
  void SetCurrentTag(const std::wstring& tag) { currentTag_ = tag; }
  const std::wstring& GetCurrentFolder() const { return current_; }
  const std::wstring& GetCurrentName() const { return currentName_; }
  const std::wstring& GetCurrentTag() const { return currentTag_; }

  // Records the current folder, name and tag in the history: a step forward when it is the
  // next entry's folder; nothing new when the position's entry is the same in all three
  // (at the history's end); else the entries after the position give way to a new one.
  void Navigate();

  bool CanGoBack() const;
  bool CanGoForward() const;
  // One step back or forward: that entry's folder, name and tag become current. False when
  // there is no such step.
  bool GoBack();
  bool GoForward();
  std::wstring GetBackFolder() const;
  std::wstring GetForwardFolder() const;
  std::wstring GetBackTag() const;
  std::wstring GetForwardTag() const;

  // Keeps only the first entry (current, with no parent), forgets every crumb path and
  // builds the first entry's again. Nothing for an empty history.
  void ResetHistory();
  // Removes every entry with the tag (none for an empty tag), then the first of any two
  // neighbouring entries of the same folder; the position follows its entry, or the one
  // before it when its own went; the entry at the position becomes current.
  void RemoveTagFromHistory(const std::wstring& tag);

  // The current folder's crumb path; null while none is cached.
  const std::vector<AddrCrumbEx>* CurrentPath() const;
  const std::vector<std::wstring>& HistoryFolders() const { return folders_; }
  const std::vector<std::wstring>& HistoryNames() const { return names_; }
  const std::vector<std::wstring>& HistoryTags() const { return tags_; }
  int Position() const { return position_; }

 private:
  void Append();
  void BuildCrumbPath();
  void TakeEntry(int index);
  void RemoveEntry(std::size_t index, bool atPositionToo);

  std::vector<std::wstring> names_;
  std::vector<std::wstring> folders_;
  std::vector<std::wstring> tags_;
  std::wstring current_;
  std::wstring previous_;
  std::wstring currentName_;
  std::wstring currentTag_;
  std::map<std::wstring, std::vector<AddrCrumbEx>> paths_;
  int position_ = 0;
};
