#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CloudFolderDlg/CTSaveCtreeCtrl.h"
#include "CloudFolderDlg/FolderListing.h"
#include "plat/WorkerSet.h"
#include "plat/ui/Dialog.h"

class ICloudFolderService;
class IFolderPickHost;

// Sent to the owner after every finished listing (wParam 0, lParam 0).
inline constexpr plat::UINT WM_FOLDER_LISTING_DONE = 2063;
// Posted by the folder-creation worker: wParam a heap MkdirOutcome.
inline constexpr plat::UINT WM_FOLDER_CREATED = 4898;

// The cloud folder tree dialog: a child window of the picker that holds the tree, lists a
// folder page by page when the tree starts and whenever the user opens a folder, and
// creates new folders for the tree's name edit. Pages and folder creations arrive as
// posted copies; folders are created on a worker of the dialog's own (stopped with a
// bounded wait when the dialog goes), so the user-interface thread never waits for the
// service. Enter and Escape are left to the picker. GUI thread only; host and service
// outlive the dialog.
class CTreeViewBindDlg : public plat::ui::Dialog {
 public:
  static constexpr int kMaxDepth = 20;

  CTreeViewBindDlg(IFolderPickHost& host, ICloudFolderService& service);
  ~CTreeViewBindDlg() override;

  // Before Create: 1 shows files too (item mode).
  void SetShowFiles(bool show) { showFiles_ = show; }
  plat::BOOL Create(const plat::ui::RECT& rect, plat::HWND owner);

  void GetDisk(const std::wstring& folderId);
  // The selected item's id, empty when none; its record and whether it is a folder.
  std::wstring GetSelectedItem(FolderTreeItem& record, bool& isFolder) const;
  void OnNewFolder();
  CTSaveCtreeCtrl& Tree() { return tree_; }
  CTSaveCtreeCtrl::Item RootItem() const { return root_; }
  // The last finished listing of a folder.
  const std::vector<FolderTreeItem>* Listing(const std::wstring& folderId) const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  plat::BOOL OnInitDialog() override;
  plat::BOOL TranslateDialogKey(const plat::MSG& msg) override;
  void OnPaint(plat::ui::DC& dc) override;
  void OnSize(plat::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  struct MkdirOutcome;

  void OnListingPage(std::unique_ptr<ListingPage> page);
  void OnListingDone(const std::wstring& folderId, std::vector<FolderTreeItem> records);
  void OnExpandRequest(CTSaveCtreeCtrl::Item item);
  bool CreateFolderOnServer(CTSaveCtreeCtrl::Item item, const std::wstring& parentId, const std::wstring& name);
  void OnFolderCreated(std::unique_ptr<MkdirOutcome> outcome);
  // A notice owned by the picker while both windows are disabled; none while locked.
  void Notice(const std::wstring& text);

  IFolderPickHost& host_;
  ICloudFolderService& service_;
  CTSaveCtreeCtrl tree_;
  bool showFiles_ = false;
  plat::HWND owner_ = nullptr;
  CTSaveCtreeCtrl::Item root_ = 0;
  int nextSerial_ = 1;
  std::map<int, std::vector<FolderTreeItem>> pending_;  // by listing serial
  std::map<std::wstring, std::vector<FolderTreeItem>> store_;
  plat::WorkerSet workers_{"FolderMkdir"};
};
