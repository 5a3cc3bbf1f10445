#pragma once

#include <map>
#include <optional>
#include <vector>

#include "CloudFolderDlg/FolderTreeItem.h"

// The items of the folder tree: a record per item, children in insertion order, and which
// folders the tree shows open. Items are handles that are never reused (0 is none). The
// rows are the items the tree shows: the top level, and the children of open items.
// GUI thread only.
class FolderTreeModel {
 public:
  using Item = int;

  // Appended after the parent's last child (parent 0: the top level).
  Item Insert(Item parent, const FolderTreeItem& record);
  // Removes the item with its descendants.
  void Remove(Item item);
  bool Has(Item item) const { return nodes_.contains(item); }
  FolderTreeItem* Record(Item item);
  const FolderTreeItem* Record(Item item) const;
  Item Parent(Item item) const;
  const std::vector<Item>& Children(Item item) const;
  // 1 for a top-level item, plus one per ancestor.
  int Depth(Item item) const;
  bool IsOpen(Item item) const;
  void SetOpen(Item item, bool open);

  std::vector<Item> Rows() const;
  // The row of an item, when it is shown.
  std::optional<int> RowOf(Item item) const;

 private:
  struct Node {
    Item parent = 0;
    std::vector<Item> children;
    FolderTreeItem record;
    bool open = false;
  };
  void AppendRows(const std::vector<Item>& items, std::vector<Item>& rows) const;

  std::map<Item, Node> nodes_;
  std::vector<Item> top_;
  Item next_ = 1;
};
