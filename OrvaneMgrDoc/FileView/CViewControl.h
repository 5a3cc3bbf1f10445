#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FileView/CDrawIconView.h"
#include "FileView/CDrawListView.h"
#include "FileView/COutLinkDrawListView.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/TransferRequests.h"
#include "mfcctrl/ViewWnd/CViewBase.h"

class CCacheManager;
class CSettingFile;
class CSpaceStatus;
class IApplication;
struct CacheChangeInfo;

// The view's messages besides the base's: the cache's change notice (WM_CACHE_DATA_CHANGE_EVENT)
// and its refresh notice (WM_CACHE_FOLDER_CHANGED).
// Posted to the host window when the view's own data arrived (details and tool bar again),
// and after it when a search has delivered its last results.
inline constexpr plat::UINT WM_VIEW_INFO_REFRESH = 0x453;
inline constexpr plat::UINT WM_VIEW_SEARCH_DONE = 0x1377;

// Shows the client's message box over the view: text and button flags; answers 1 for OK.
using ViewMessageBox = std::function<int(plat::HWND owner, const std::wstring& text, plat::UINT buttons)>;

// What a file view is made with; null members take the process's own.
struct ViewControlSetup {
  ViewBaseSetup base;
  CCacheManager* cache = nullptr;          // CCacheManager::GetInstance()
  const CSettingFile* settings = nullptr;  // the user's settings; null keeps no sort
  ViewMessageBox messageBox;               // empty: the client's message box
  IApplication* app = nullptr;             // receives the transfer requests; null sends none
  CSpaceStatus* space = nullptr;           // CSpaceStatus::GetInstance()
};

// The file view of the file-manager window: a view window over the catalogue cache's shown
// list with three painters (icon grid, detail list, share links). It asks the cache for
// folders, searches and categories and takes the list when the cache's change notice for
// its own request arrives. The sort the user chose is kept in the user's settings.
// GUI thread only.
class CViewControl : public CViewBase {
 public:
  static constexpr int kPainterIcon = 3;
  static constexpr int kPainterList = 0;
  static constexpr int kPainterLinks = 5;
  static constexpr int kLocationSortKey = 3;  // exists only in searches and categories
  static constexpr int kMaxListSortKey = 11;  // keys the cache sorts by itself

  CViewControl();
  explicit CViewControl(const ViewControlSetup& setup);
  ~CViewControl() override;

  // The link sort while the share links are shown, else the file sort (kept).
  void SetSort(int key, int descending, int direction, int extra) override;
  ViewSortState GetSort() const override;
  // A download request for the items into the local folder: mode 0 copies, 2 moves.
  void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) override;
  // The next download, when it is of one file, asks the host to start the file once it has
  // arrived (an open). Taken by that download, whatever it holds.
  void OpenNextDownload(bool open) { openNext_ = open; }
  void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override;
  // The window must exist: binds the data and the painters, the icon grid first, and
  // watches the user's folders for pasted staged files (RegShell).
  virtual void InitControl(plat::HWND host);

  // kPainterIcon, kPainterList or kPainterLinks become the painter; any kind lays out again.
  bool SwitchPainter(int kind);
  void ShowLinkCopied(int flag);

  // Uploads local files and folders into target (an id path; its last id is the folder):
  // missing, hidden and too big (kMaxUploadBytes and more) ones are left out once the user
  // agrees; names the target folder already holds go in a request of their own (mode 1 or
  // 3, else 0 or 2). False when nothing was sent.
  bool DoDropFileUp(int copy, const std::wstring& target, const std::vector<std::wstring>& paths);

  void EnterFolder(const std::wstring& id);
  void EnterSearch(const std::wstring& keyword);
  void EnterCategory(int index);

  void LoadSort();
  void SaveSort(int key, int descending);
  // A sort by location goes back to the name when the location column is gone.
  void ResetLocationSort();

  const std::wstring& GetCurrentKey() const { return currentKey_; }
  int GetCategoryIndex() const { return categoryIndex_; }
  std::uint64_t GetCategoryEnteredMs() const { return categoryEnteredMs_; }
  const ViewSortState& GetShownSort() const { return shownSort_; }
  CDataManager& ViewData() { return data_; }
  CDrawIconView& IconPainter() { return iconPainter_; }
  CDrawListView& ListPainter() { return listPainter_; }
  COutLinkDrawListView& LinkPainter() { return linkPainter_; }

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;

 private:
  plat::LRESULT DoCacheChange(plat::WPARAM wParam, plat::LPARAM lParam);
  // The cache's refresh notice: the space figures are asked again.
  plat::LRESULT OnCacheRefresh();
  bool IsOwnChange(const CacheChangeInfo& info) const;
  void TakeChange(const CacheChangeInfo& info);
  // Search mode, upload tile, location column and flags; selections cleared.
  void PrepareModes(int search, int category, const std::wstring& keyword);
  void ShowSortColumn(const ViewSortState& sort);
  void RequestListSort(const ViewSortState& sort);
  bool ShowsLinks();
  // The names the folder holds: the shown list for the shown folder, else the cache's rows.
  std::set<std::wstring> FolderNames(const std::wstring& folderId);
  bool AskToSkip(UploadQuestion question);
  // The client's message box with the "no more" check box; answers 1 for OK.
  int AskUser(const wchar_t* text, plat::UINT buttons);
  // notice: the host shows the one item as downloading at once and tells the window when
  // it arrived.
  void SendTransfer(int upload, int mode, const std::wstring& target, const std::wstring& source,
                    const std::vector<ItemOperationRecord>& items, bool notice = false);

  CCacheManager& cache_;
  const CSettingFile* settings_;
  ViewMessageBox messageBox_;
  IApplication* app_;
  CSpaceStatus* space_;
  plat::Clock& clock_;
  ViewSortState fileSort_{0, 0, 1, 0};
  ViewSortState linkSort_{0, 0, 1, 0};
  ViewSortState shownSort_{0, 0, 1, 0};
  std::wstring currentKey_ = CDataManager::kRootId;
  int categoryIndex_ = 0;
  bool openNext_ = false;
  std::uint64_t categoryEnteredMs_ = 0;
  CDrawListView listPainter_;
  CDrawIconView iconPainter_;
  COutLinkDrawListView linkPainter_;
  CDataManager data_;
};
