#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "CloudFolderDlg/CNewFolderEditEx.h"
#include "CloudFolderDlg/FolderTreeModel.h"
#include "plat/ui/Font.h"
#include "plat/ui/Window.h"

class IFolderPickHost;

// Sent to the owner when the user opens (1025) or closes (1026) a folder by its glyph, a
// double click or the arrow keys; wParam points to the item handle, lParam 0.
inline constexpr plat::UINT WM_TREE_OPEN_FOLDER = 1025;
inline constexpr plat::UINT WM_TREE_CLOSE_FOLDER = 1026;

// The cloud folder tree: a drawn tree over FolderTreeModel (white, selection band, expand
// glyph, the host's icon, the name), scrolled by the wheel and the keys, with the in-place
// edit of a new folder's name. It does not talk to the service: opening and closing go to
// the owner as messages, a new folder's name to the commit callback. GUI thread only.
class CTSaveCtreeCtrl : public plat::ui::Window {
 public:
  using Item = FolderTreeModel::Item;
  // Asked to create the folder named name under parentId for the temporary item; false
  // refuses at once (the item goes). The outcome comes back through FinishNewFolder.
  using CommitCallback = std::function<bool(Item item, const std::wstring& parentId, const std::wstring& name)>;

  static constexpr int kItemHeight = 26;
  static constexpr int kIndent = 19;

  explicit CTSaveCtreeCtrl(IFolderPickHost& host);
  ~CTSaveCtreeCtrl() override;

  plat::BOOL Create(const plat::ui::RECT& rect, plat::HWND parent);
  void SetOwner(plat::HWND owner) { owner_ = owner; }
  void SetCommitCallback(CommitCallback commit) { commit_ = std::move(commit); }

  Item InsertFolderItem(Item parent, const FolderTreeItem& record);
  bool GetItemRecord(Item item, FolderTreeItem& record) const;
  std::wstring GetItemId(Item item) const;
  bool UpdateItem(Item item, const std::wstring& id, const std::wstring& name);
  void DeleteItem(Item item);
  void DeleteChildren(Item item);
  void NoteOpenFolder(const std::wstring& id, Item item) { awaiting_[id] = item; }
  void ForgetOpenFolder(const std::wstring& id) { awaiting_.erase(id); }
  std::optional<Item> FindOpenFolderItem(const std::wstring& id) const;
  // Shows the item's children (after its listing arrived).
  void Expand(Item item, bool open);
  bool IsExpanded(Item item) const { return model_.IsOpen(item); }

  Item GetSelectedItem() const { return selected_; }
  void SelectItem(Item item);
  Item GetParentItem(Item item) const { return model_.Parent(item); }
  const std::vector<Item>& GetChildren(Item item) const { return model_.Children(item); }
  int GetDepth(Item item) const { return model_.Depth(item); }
  int FirstVisibleRow() const { return firstRow_; }
  // The item's row rectangle in client pixels; empty when it is not shown.
  plat::ui::RECT ItemRect(Item item) const;
  // The item at a client point, 0 when none.
  Item HitTest(plat::POINT point) const;

  // New folder: a temporary item "NULL" under parent, the edit over it with "新建文件夹"
  // selected. Returns the item.
  Item BeginNewFolder(Item parent);
  bool Editing() const { return editing_; }
  Item TemporaryItem() const { return tempItem_; }
  CNewFolderEditEx* NameEdit() const { return edit_.get(); }
  // The outcome of a commit: the item takes the id and name, or goes.
  void FinishNewFolder(Item item, bool created, const std::wstring& id, const std::wstring& name);

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnLButtonDown(plat::UINT flags, plat::POINT point) override;
  void OnLButtonDblClk(plat::UINT flags, plat::POINT point) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  plat::BOOL OnMouseWheel(plat::UINT flags, short delta, plat::POINT screenPoint) override;
  void OnKeyDown(plat::UINT vk, plat::UINT repeat, plat::UINT flags) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  void DrawItem(plat::ui::DC& dc, Item item, int row);
  void DrawScrollBar(plat::ui::DC& dc, int rows);
  // The user opens or closes a folder: its record, the awaiting map and the owner's message.
  void ToggleByUser(Item item);
  void MoveSelection(int rows);
  void ScrollTo(int firstRow);
  void EnsureVisible(Item item);
  int VisibleRowCount() const;
  int TextLeft(Item item) const;
  // Ends the name edit once: hidden first, then committed or dropped.
  void EndEdit(bool commit);
  void Repaint();

  IFolderPickHost& host_;
  FolderTreeModel model_;
  std::map<std::wstring, Item> awaiting_;
  plat::HWND owner_ = nullptr;
  CommitCallback commit_;
  Item selected_ = 0;
  Item hover_ = 0;
  int firstRow_ = 0;
  plat::ui::Font font_{L"宋体", 12};
  std::unique_ptr<CNewFolderEditEx> edit_;
  Item tempItem_ = 0;
  bool editing_ = false;
};
