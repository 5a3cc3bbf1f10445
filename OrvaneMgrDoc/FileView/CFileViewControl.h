/*
 * Adapts one owned CViewControl to the page's IFileView interface, mostly by forwarding, with bool
 * arguments turned into the view's 0 and 1 flags. SetOwner runs InitControl, which attaches the
 * data and the first painter; until a painter is set, ViewKind and SelectionIndex give -1. The
 * factory keeps one setup and builds a new adapter from it for each view.
 */
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "FileManager/IFileView.h"
#include "FileView/CViewControl.h"

// The file-manager page's file view: a CViewControl driven through IFileView. The view is
// bound to its owner window (InitControl) when the page names the owner. GUI thread only.
class CFileViewControl final : public IFileView {
 public:
  // A cache or clock given in the setup is used in place, so it must outlive this object; a null
  // one is replaced by the process-wide instance.
  explicit CFileViewControl(const ViewControlSetup& setup) : view_(setup) {}

  void SetCommand(IViewCommand* command) override;
  plat::HWND Create(plat::HWND parent, plat::DWORD style, const plat::ui::RECT& rect, int id) override;
  // Null while there is no window, which is what Enable and Focus test for.
  plat::HWND Handle() const override { return view_.GetSafeHwnd(); }
  // This also makes the icon grid the current painter, so a kind picked with SwitchPainter before
  // this call is replaced.
  void SetOwner(plat::HWND owner) override { view_.InitControl(owner); }
  // The view window takes dropped files from InitControl on.
  void AcceptFileDrops(bool) override {}
  void SetNameTip(CFileNameTipDlg* tip) override { view_.SetNameTip(tip); }
  void StartLoading() override { view_.StartLoading(); }
  void LoadSortInfo() override { view_.LoadSort(); }
  // Leaves search and category mode and clears the selection of all three painters before the
  // folder is opened.
  void EnterFolder(const std::wstring& id) override { view_.EnterFolder(id); }
  // The view keeps no menu state.
  void SetMenuClosed(bool) override {}
  // The flag is stored in the share-link painter, so it can be set at any time, but the notice
  // appears only while that painter is the current one.
  void ShowLinkCopied(bool shown) override { view_.ShowLinkCopied(shown ? 1 : 0); }
  int ViewKind() override;
  // True even for an unknown kind, where the items are merely laid out again, so the result does
  // not confirm a switch; ViewKind does.
  bool SwitchPainter(int kind) override { return view_.SwitchPainter(kind); }
  bool IsDataReady() override { return view_.IsDataReady(); }
  int ItemCount() override { return static_cast<int>(view_.ViewData().GetCount()); }
  std::vector<CacheItem*> SelectedItems() override;
  void ClearSelection() override;
  void SelectItemsByKeys(const std::vector<std::wstring>& ids) override;
  void ForgetSelection() override { view_.ForgetSelection(); }
  ViewSortState GetSort() override { return view_.GetSort(); }
  // All four parts are passed on, so a state read with GetSort can be handed back unchanged.
  void SetSort(const ViewSortState& sort) override { view_.SetSort(sort.key, sort.descending, sort.direction, sort.extra); }
  void ResetLocationSort() override { view_.ResetLocationSort(); }
  void Repaint() override { view_.Repaint(); }
  void Enable(bool enabled) override;
  void Focus() override;

  // Tool bar, menus and view commands.
  int CopyOrCut(bool copy) override { return view_.DoCopyOrCut(copy ? 1 : 0); }
  void Paste() override { view_.DoPaste(); }

  // Item operations.
  bool IsDragging() override;
  void EndDrag() override;
  std::wstring CurrentFolderId() override { return view_.ViewData().GetCurrentId(); }
  std::wstring CurrentPath() override { return view_.ViewData().GetCurrentPath(); }
  CacheItem* FindItem(const std::wstring& id) override { return view_.ViewData().FindItem(id); }
  bool ContainsName(const std::wstring& name) override { return view_.ViewData().Contains(name); }
  // Positions without an item are left out, so the result can be shorter than ItemCount, and its
  // indexes need not match those of ItemAt.
  std::vector<CacheItem*> ShownItems() override;
  int SelectionIndex() override;
  std::wstring ThumbnailDir() override { return view_.ViewData().GetThumbnailDir(); }
  void DownloadSelected(bool openAfter) override;
  void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override {
    view_.UploadPaths(copy, target, paths);
  }
  std::wstring MakeNewFolderName() override { return view_.ViewData().MakeNewFolderName(); }
  int NewFolder(const std::wstring& parentId, const std::wstring& name, const std::wstring& path) override {
    return view_.NewFolder(parentId, name, path);
  }
  // The item's cloud path goes with the new name.
  int Rename(const CacheItem& item, const std::wstring& name) override;
  int MoveList(const DocMoveRequest& request) override;
  bool BeginRename(const CacheItem& item) override { return view_.BeginRename(item); }
  std::wstring CommittedName() override { return view_.GetCommittedName(); }

  // Navigation.
  void EnterSearch(const std::wstring& keyword) override { view_.EnterSearch(keyword); }
  // Turns the location column on and the upload tile off, then asks the cache for the category's
  // items.
  void EnterCategory(int filter) override { view_.EnterCategory(filter); }
  // Passes on one flag; EnterCategory is the call that also prepares the painters and requests the
  // items.
  void SetCategoryMode(bool on) override { view_.SetCategoryMode(on ? 1 : 0); }
  void SetFolderName(const std::wstring& name) override { view_.SetCurrentFolderName(name); }
  bool SelectAndReveal(const std::wstring& id) override { return view_.SelectAndReveal(id); }
  void RememberSelection(const std::wstring& id) override { view_.RememberSelection(id); }
  bool IsRenaming() override { return view_.IsRenaming(); }
  // Null for a negative index.
  CacheItem* ItemAt(int index) override;

  // Events of the cache, the transfers and the host.

  CViewControl& View() { return view_; }

 private:
  // Held by value, so the window is destroyed together with this adapter.
  CViewControl view_;
};

// Makes the page's file views, each with the same setup (whose members outlive them).
class CViewControlFactory final : public IFileViewFactory {
 public:
  explicit CViewControlFactory(ViewControlSetup setup) : setup_(std::move(setup)) {}
  // Every view reads the same setup, and so shares its cache, but has its own data manager,
  // painters and window.
  std::unique_ptr<IFileView> MakeView() override { return std::make_unique<CFileViewControl>(setup_); }

 private:
  // Kept for the factory's whole life, since MakeView can be called again.
  ViewControlSetup setup_;
};
