/*
 * Keeps the tree as a map from handle to node, with links in both directions: each node names its
 * parent, and the parent's child list, or top_ for parent 0, names the node. Insert and Remove
 * update both sides together, and the row methods walk the child lists and rely on every handle in
 * them being in the map. Rows are computed on each call, not stored.
 */
#include "CloudFolderDlg/FolderTreeModel.h"

#include <algorithm>

// An unknown parent gives 0 and uses up no handle.
FolderTreeModel::Item FolderTreeModel::Insert(Item parent, const FolderTreeItem& record) {
  if (parent != 0 && !Has(parent)) return 0;
  const Item item = next_++;
  nodes_[item] = Node{parent, {}, record, false};
  (parent == 0 ? top_ : nodes_[parent].children).push_back(item);
  return item;
}

void FolderTreeModel::Remove(Item item) {
  auto node = nodes_.find(item);
  if (node == nodes_.end()) return;
  // Walks a copy because each recursive call erases the child from this very list. Children go
  // before their parent, since a child's removal looks its parent up in the map.
  for (Item child : std::vector<Item>(node->second.children)) Remove(child);
  std::vector<Item>& siblings = node->second.parent == 0 ? top_ : nodes_[node->second.parent].children;
  std::erase(siblings, item);
  nodes_.erase(item);
}

FolderTreeItem* FolderTreeModel::Record(Item item) {
  auto node = nodes_.find(item);
  return node == nodes_.end() ? nullptr : &node->second.record;
}

const FolderTreeItem* FolderTreeModel::Record(Item item) const {
  auto node = nodes_.find(item);
  return node == nodes_.end() ? nullptr : &node->second.record;
}

FolderTreeModel::Item FolderTreeModel::Parent(Item item) const {
  auto node = nodes_.find(item);
  return node == nodes_.end() ? 0 : node->second.parent;
}

// The result is a reference into the model, so copy it before removing items; an unknown item
// gives a shared empty list.
const std::vector<FolderTreeModel::Item>& FolderTreeModel::Children(Item item) const {
  static const std::vector<Item> kNone;
  if (item == 0) return top_;
  auto node = nodes_.find(item);
  return node == nodes_.end() ? kNone : node->second.children;
}

// Counts the item itself, so an unknown handle or 0 gives 0.
int FolderTreeModel::Depth(Item item) const {
  int depth = 0;
  for (Item at = item; at != 0 && Has(at); at = Parent(at)) ++depth;
  return depth;
}

bool FolderTreeModel::IsOpen(Item item) const {
  auto node = nodes_.find(item);
  return node != nodes_.end() && node->second.open;
}

void FolderTreeModel::SetOpen(Item item, bool open) {
  if (auto node = nodes_.find(item); node != nodes_.end()) node->second.open = open;
}

std::vector<FolderTreeModel::Item> FolderTreeModel::Rows() const {
  std::vector<Item> rows;
  AppendRows(top_, rows);
  return rows;
}

std::optional<int> FolderTreeModel::RowOf(Item item) const {
  const std::vector<Item> rows = Rows();
  auto at = std::find(rows.begin(), rows.end(), item);
  if (at == rows.end()) return std::nullopt;
  return static_cast<int>(at - rows.begin());
}

// Depth first, each item before its children. A closed item hides its whole subtree, but open
// flags below it are kept and count again once it is reopened.
void FolderTreeModel::AppendRows(const std::vector<Item>& items, std::vector<Item>& rows) const {
  for (Item item : items) {
    rows.push_back(item);
    const Node& node = nodes_.at(item);
    if (node.open) AppendRows(node.children, rows);
  }
}
