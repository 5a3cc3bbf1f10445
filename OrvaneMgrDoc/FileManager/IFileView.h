#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheItem.h"
#include "FileManager/DocItemRequests.h"
#include "mfcctrl/ViewWnd/ViewSortState.h"
#include "plat/WinTypes.h"
#include "plat/ui/Geometry.h"

class IViewCommand;
class CFileNameTipDlg;

// The file view as the file-manager window drives it. GUI thread only.
class IFileView {
 public:
  virtual ~IFileView() = default;

  // The sink of the view's and its painters' commands; outlives the view.
  virtual void SetCommand(IViewCommand* command) = 0;
  // Creates the view window as a child of parent; its handle, or null.
  virtual plat::HWND Create(plat::HWND parent, plat::DWORD style, const plat::ui::RECT& rect, int id) = 0;
  virtual plat::HWND Handle() const = 0;
  virtual void SetOwner(plat::HWND owner) = 0;
  virtual void AcceptFileDrops(bool accept) = 0;
  // The rename box's tip; outlives the view.
  virtual void SetNameTip(CFileNameTipDlg* tip) = 0;
  // The loading picture until the first listing arrives.
  virtual void StartLoading() = 0;
  // The sort kept in the user's settings.
  virtual void LoadSortInfo() = 0;
  virtual void EnterFolder(const std::wstring& id) = 0;
  // The flag that a pop-up menu of the page is closed.
  virtual void SetMenuClosed(bool closed) = 0;
  // The share-link list's link-copied notice.
  virtual void ShowLinkCopied(bool shown) = 0;

  // The painter's kind: 3 icon grid, 0 detail list, 5 share links.
  virtual int ViewKind() = 0;
  virtual bool SwitchPainter(int kind) = 0;
  // The list may be read now.
  virtual bool IsDataReady() = 0;
  virtual int ItemCount() = 0;
  // The selected items of the shown list, valid until it changes.
  virtual std::vector<CacheItem*> SelectedItems() = 0;
  virtual void ClearSelection() = 0;
  virtual void SelectItemsByKeys(const std::vector<std::wstring>& ids) = 0;
  // The item the view selects once it shows it is forgotten.
  virtual void ForgetSelection() = 0;
  virtual ViewSortState GetSort() = 0;
  // The view sorts again and keeps the sort.
  virtual void SetSort(const ViewSortState& sort) = 0;
  // A sort by location goes back to the name.
  virtual void ResetLocationSort() = 0;
  virtual void Repaint() = 0;
  virtual void Enable(bool enabled) = 0;
  virtual void Focus() = 0;

  // Tool bar, menus and view commands.
  // The selection to the clipboard, copied (true) or cut; 0 when it went there, -1 otherwise.
  virtual int CopyOrCut(bool copy) = 0;
  // The clipboard's files into the selected folder or the shown one.
  virtual void Paste() = 0;

  // Item operations.
  // An own drag of the view's items is under way; EndDrag ends it without a drop.
  virtual bool IsDragging() = 0;
  virtual void EndDrag() = 0;
  // The shown folder's id and id path.
  virtual std::wstring CurrentFolderId() = 0;
  virtual std::wstring CurrentPath() = 0;
  // The item of the shown list with that id (null for none) / with that name.
  virtual CacheItem* FindItem(const std::wstring& id) = 0;
  virtual bool ContainsName(const std::wstring& name) = 0;
  // The shown list, the index of its first selected item (-1 for none), the cache's
  // thumbnail folder.
  virtual std::vector<CacheItem*> ShownItems() = 0;
  virtual int SelectionIndex() = 0;
  virtual std::wstring ThumbnailDir() = 0;
  // Downloads the selection into the default folder; openAfter: one file starts once there.
  virtual void DownloadSelected(bool openAfter) = 0;
  // Uploads local paths into the folder target (copy 1 copies).
  virtual void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) = 0;
  // A folder name no folder of the list bears.
  virtual std::wstring MakeNewFolderName() = 0;
  // The cache's edits, through the view's data: 0 queued, -1 not.
  virtual int NewFolder(const std::wstring& parentId, const std::wstring& name, const std::wstring& path) = 0;
  virtual int Rename(const CacheItem& item, const std::wstring& name) = 0;
  virtual int MoveList(const DocMoveRequest& request) = 0;
  // The in-place rename of the item; the name it committed last.
  virtual bool BeginRename(const CacheItem& item) = 0;
  virtual std::wstring CommittedName() = 0;

  // Navigation.
  virtual void EnterSearch(const std::wstring& keyword) = 0;
  // A category by its filter code: 0 others, 1 pictures, 2 music, 3 videos, 4 documents,
  // 5 share links.
  virtual void EnterCategory(int filter) = 0;
  // The flag that a category (or the share links) is shown.
  virtual void SetCategoryMode(bool on) = 0;
  // The shown folder's name, for the move-to label.
  virtual void SetFolderName(const std::wstring& name) = 0;
  // Selects the shown item and scrolls it into view; false when it is not shown.
  virtual bool SelectAndReveal(const std::wstring& id) = 0;
  // The item to select once it is shown; empty: the only selected one, or none.
  virtual void RememberSelection(const std::wstring& id) = 0;
  virtual bool IsRenaming() = 0;
  // The index-th item of the shown list; null outside it.
  virtual CacheItem* ItemAt(int index) = 0;

  // Events of the cache, the transfers and the host.
};

// Makes the window's file view; the window owns what it returns (null: no view).
class IFileViewFactory {
 public:
  virtual std::unique_ptr<IFileView> MakeView() = 0;

 protected:
  ~IFileViewFactory() = default;
};
