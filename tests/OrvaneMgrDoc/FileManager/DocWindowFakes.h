/*
 * Stands in for what the document page talks to: its file view, host, cache, dialogs, message
 * boxes, folder paths and transfer window. The fakes do none of the real work; public fields carry
 * the answers a test prepares and the records it reads back afterwards. The page gets its view
 * through the factory, which owns the view's call log, so that log can still be read when the view
 * is gone. Simple calls are logged as text in the order they came, while requests with several
 * parts are kept whole.
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AddressBar/IAddrCatalog.h"
#include "DrawnTestSupport.h"
#include "ErrorTexts/ErrorBox.h"
#include "FileManager/IDocDialogs.h"
#include "FileManager/IDocWindowCache.h"
#include "FileManager/IDocWindowHost.h"
#include "FileManager/IFileView.h"
#include "Transport/TransferWindow/ITransferWindowHost.h"
#include "Transport/TransportManager/ReturnFileInfo.h"

namespace docwindow {

// The fake view's window: keeps the key messages it gets and paints itself one flat colour,
// so that screenshots show where the view lies.
class ViewWindow final : public plat::ui::Window {
 public:
  // Key-down messages in order of arrival, those with Alt held included; key-up messages are not
  // kept.
  std::vector<drawntest::Seen> keys;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void OnPaint(plat::ui::DC& dc) override;
};

// A file view over a ViewWindow; it writes down every call.
class FakeView final : public IFileView {
 public:
  // Keeps a reference to the caller's log, which therefore has to outlive the view.
  explicit FakeView(std::vector<std::wstring>& calls) : calls_(calls) {}
  // Destroys the window along with the view, so a handle taken from Handle must not be used after
  // that.
  ~FakeView() override { window.DestroyWindow(); }

  // The sink is stored and not owned; a test can send commands to the page through it.
  void SetCommand(IViewCommand* sink) override { command = sink, calls_.push_back(L"SetCommand"); }
  plat::HWND Create(plat::HWND parent, plat::DWORD style, const plat::ui::RECT& rect, int id) override;
  plat::HWND Handle() const override { return window.GetSafeHwnd(); }
  void SetOwner(plat::HWND ownerWindow) override { owner = ownerWindow, calls_.push_back(L"SetOwner"); }
  void AcceptFileDrops(bool accept) override { calls_.push_back(accept ? L"AcceptFileDrops" : L"RefuseFileDrops"); }
  void SetNameTip(CFileNameTipDlg* tip) override { nameTip = tip, calls_.push_back(L"SetNameTip"); }
  void StartLoading() override { calls_.push_back(L"StartLoading"); }
  void LoadSortInfo() override { calls_.push_back(L"LoadSortInfo"); }
  // Writes the folder down and leaves folderId, folderPath and items alone. A test that wants the
  // view to be in the new folder sets those itself.
  void EnterFolder(const std::wstring& folder) override { calls_.push_back(L"EnterFolder " + folder); }
  void SetMenuClosed(bool closed) override { calls_.push_back(closed ? L"MenuClosed" : L"MenuOpen"); }
  void ShowLinkCopied(bool shown) override { calls_.push_back(shown ? L"LinkCopied" : L"LinkCopiedOff"); }
  int ViewKind() override { return kind; }
  // Takes any painter number and makes it the new kind: after SwitchPainter(2), ViewKind gives 2
  // and the log ends with "SwitchPainter 2".
  bool SwitchPainter(int painter) override { return kind = painter, calls_.push_back(L"SwitchPainter " + std::to_wstring(painter)), true; }
  bool IsDataReady() override { return ready; }
  int ItemCount() override { return static_cast<int>(items.size()); }
  std::vector<CacheItem*> SelectedItems() override;
  // Empties the set of selected ids; the items stay in the list.
  void ClearSelection() override { selected.clear(), calls_.push_back(L"ClearSelection"); }
  void SelectItemsByKeys(const std::vector<std::wstring>& ids) override;
  // Writes the call down but keeps the selected ids, unlike ClearSelection.
  void ForgetSelection() override { calls_.push_back(L"ForgetSelection"); }
  ViewSortState GetSort() override { return sort; }
  void SetSort(const ViewSortState& state) override { sort = state, calls_.push_back(L"SetSort"); }
  // Leaves sort as it is, so GetSort goes on giving the last state passed to SetSort.
  void ResetLocationSort() override { calls_.push_back(L"ResetLocationSort"); }
  void Repaint() override { calls_.push_back(L"Repaint"); }
  void Enable(bool enabled) override { calls_.push_back(enabled ? L"Enable" : L"Disable"); }
  void Focus() override { calls_.push_back(L"Focus"); }

  // Adds an item to the shown list; selected ones are selected.
  CacheItem& Add(short kind, const std::wstring& id, const std::wstring& name, bool select = false);

  // Tool bar, menus and view commands.
  int CopyOrCut(bool copy) override { return calls_.push_back(copy ? L"Copy" : L"Cut"), 0; }
  void Paste() override { calls_.push_back(L"Paste"); }

  // Item operations.
  struct ItemRequest {
    std::wstring what;  // "NewFolder", "Rename", "MoveList", "Download", "DownloadOpen", "Upload"
    // The meaning of id depends on the operation: the parent for NewFolder, the item for Rename,
    // the target for MoveList and Upload. Downloads leave these three empty, and path is filled by
    // NewFolder alone.
    std::wstring id, name, path;
    // Filled by MoveList with the whole request; default-made for the other operations.
    DocMoveRequest move;
    // The local paths for Upload, and the ids of the selected items for the two downloads.
    std::vector<std::wstring> paths;
  };
  bool IsDragging() override { return dragging; }
  // Clears the flag as well, so IsDragging turns false until a test sets dragging again.
  void EndDrag() override { dragging = false, calls_.push_back(L"EndDrag"); }
  std::wstring CurrentFolderId() override { return folderId; }
  std::wstring CurrentPath() override { return folderPath; }
  CacheItem* FindItem(const std::wstring& itemId) override;
  bool ContainsName(const std::wstring& name) override;
  std::vector<CacheItem*> ShownItems() override;
  int SelectionIndex() override;
  std::wstring ThumbnailDir() override { return L"/thumbs/"; }
  void DownloadSelected(bool openAfter) override;
  void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override;
  // Gives the same name whatever items are shown, so adding an item with this name sets up a clash
  // for ContainsName to find.
  std::wstring MakeNewFolderName() override { return L"新建文件夹"; }
  int NewFolder(const std::wstring& parentId, const std::wstring& name, const std::wstring& path) override;
  int Rename(const CacheItem& item, const std::wstring& name) override;
  int MoveList(const DocMoveRequest& request) override;
  // Records the id and reports success without setting renaming. A test plays the edit itself
  // through renaming and committedName.
  bool BeginRename(const CacheItem& item) override { return renameBegun.push_back(item.Id), true; }
  std::wstring CommittedName() override { return committedName; }

  // A new entry of requests.
  ItemRequest& Request(const std::wstring& what, const std::wstring& itemId, const std::wstring& name);

  bool dragging = false;
  // One value serves three operations, so a test that needs them to differ changes it between the
  // calls.
  int answer = 0;  // of NewFolder, Rename and MoveList
  std::wstring folderId = L"00019700101000000001";
  std::wstring folderPath = L"00019700101000000001";
  std::wstring committedName;
  std::vector<std::wstring> renameBegun;  // ids
  // Oldest first; a reference from Request holds until the next entry is added.
  std::vector<ItemRequest> requests;

  // Navigation.
  void EnterSearch(const std::wstring& keyword) override { calls_.push_back(L"EnterSearch " + keyword); }
  void EnterCategory(int filter) override { calls_.push_back(L"EnterCategory " + std::to_wstring(filter)); }
  void SetCategoryMode(bool on) override { calls_.push_back(on ? L"CategoryMode" : L"NoCategoryMode"); }
  void SetFolderName(const std::wstring& name) override { calls_.push_back(L"FolderName " + name); }
  bool SelectAndReveal(const std::wstring& key) override;
  void RememberSelection(const std::wstring& key) override { calls_.push_back(L"Remember " + key); }
  bool IsRenaming() override { return renaming; }
  // Indexes outside the list give null: with three items, 2 is the last one, while 3 and -1 give
  // nullptr. The test for a negative index has to come before the cast, which would turn -1 into a
  // huge number.
  CacheItem* ItemAt(int index) override {
    return index >= 0 && index < ItemCount() ? items[static_cast<std::size_t>(index)].get() : nullptr;
  }
  bool renaming = false;

  // Events of the cache, the transfers and the host.

  ViewWindow window;
  // The command sink and the name tip are borrowed from whoever set them; the view does not delete
  // them.
  IViewCommand* command = nullptr;
  CFileNameTipDlg* nameTip = nullptr;
  plat::HWND owner = nullptr;
  // Style, rect and id keep the arguments of the last Create, so a test can check how the page
  // placed its view.
  plat::DWORD style = 0;
  plat::ui::RECT rect{};
  int id = 0;
  // What ViewKind reports until SwitchPainter replaces it.
  int kind = 3;
  bool ready = true;
  ViewSortState sort{0, 0, 1, 0};
  // Keeps the items alive; FindItem, ItemAt, ShownItems and SelectedItems hand out plain pointers
  // into it, which end with their item.
  CacheItemList items;
  // Held apart from items, so an id can be here without an item. SelectedItems and SelectionIndex
  // pass over such ids.
  std::set<std::wstring> selected;  // ids

 private:
  std::vector<std::wstring>& calls_;
};

// Hands out fake views that write into one log. If the page asks for a second view, its calls
// follow those of the first in the same list, and view then points to the newer one.
class FakeViewFactory final : public IFileViewFactory {
 public:
  std::unique_ptr<IFileView> MakeView() override;
  // Not owned, and null until MakeView has run; the pointer is not reset when the page drops the
  // view.
  FakeView* view = nullptr;  // the last one made
  std::vector<std::wstring> calls;
};

// The page's host, answering from fields and counting or listing what it was asked. It sends no
// messages of its own: the window and message numbers are stored so that a test can send them when
// it wants the event to happen.
class FakeHost final : public IDocWindowHost {
 public:
  void WatchNetwork(plat::HWND window, plat::UINT message) override { watcher = window, watchMessage = message; }
  void StartCache(plat::HWND view) override { cacheView = view, ++cacheStarts; }
  int HostCode(int code, plat::WPARAM w, plat::LPARAM l) override {
    // The code is recorded before answer runs, so the callback finds its own call last in codes.
    // With no callback set the result is 0.
    codes.push_back(code);
    return answer ? answer(code, w, l) : 0;
  }
  void RefreshContacts() override { ++contactRefreshes; }
  void QueueWebTasks() override { ++webTaskQueues; }
  void SetDataPoint(const std::wstring& id, const std::wstring& value) override {
    dataPoints.push_back(id + L"=" + value);
  }

  // Tool bar, menus and view commands.

  // Item operations.
  bool CancelTransfers(const std::vector<ShareDelRequest>& tasks) override {
    // Appends, so the tasks of several calls add up in one list.
    cancelled.insert(cancelled.end(), tasks.begin(), tasks.end());
    return true;
  }
  bool PickUploadPaths(plat::HWND, std::vector<std::wstring>& paths) override {
    ++pickerRuns;
    // The paths are handed over even when pickerConfirms is false, so the caller has to go by the
    // return value and not by whether the list is empty.
    paths = picked;
    return pickerConfirms;
  }

  std::vector<ShareDelRequest> cancelled;
  int pickerRuns = 0;
  bool pickerConfirms = true;
  std::vector<std::wstring> picked;

  // Navigation.
  void OpenWebAddress(const std::wstring& url) override { openedAddresses.push_back(url); }
  std::vector<std::wstring> openedAddresses;

  // Events of the cache, the transfers and the host.
  void RefreshSpaceStatus() override { ++spaceRefreshes; }
  // A download's text holds a "download" element, as the receiver reads it.
  bool IsWebDownload(const std::wstring& text) override { return text.find(L"<download>") != std::wstring::npos; }
  void HandleWebTask(const std::wstring& folder, const std::wstring& text) override {
    webTasks.push_back(folder + L"|" + text);
  }
  // Overwrites the caller's folder in both cases: with nothing stored it becomes empty and the
  // result is false.
  bool StoredDownloadFolder(std::wstring& folder) override { return folder = storedFolder, !storedFolder.empty(); }
  bool PickDownloadFolder(plat::HWND, std::wstring& folder) override {
    ++folderDialogs;
    // An empty pickedFolder acts as a cancelled dialog; the run is counted in folderDialogs either
    // way.
    return folder = pickedFolder, !pickedFolder.empty();
  }
  void RunFile(const std::wstring& path) override { runFiles.push_back(path); }
  void AddReturnFile(const ReturnFileInfo& info) override { returnFiles.push_back(info); }

  // Answers HostCode when set.
  std::function<int(int code, plat::WPARAM, plat::LPARAM)> answer;
  int spaceRefreshes = 0;
  std::vector<std::wstring> webTasks;  // "folder|text"
  std::wstring storedFolder;           // empty: none stored
  std::wstring pickedFolder;           // empty: the dialog is cancelled
  int folderDialogs = 0;
  std::vector<std::wstring> runFiles;
  std::vector<ReturnFileInfo> returnFiles;

  plat::HWND watcher = nullptr;
  plat::UINT watchMessage = 0;
  plat::HWND cacheView = nullptr;
  int cacheStarts = 0;
  std::vector<int> codes;
  int contactRefreshes = 0;
  int webTaskQueues = 0;
  std::vector<std::wstring> dataPoints;  // "id=value"
};

// Writes down every request.
class FakeCache final : public IDocWindowCache {
 public:
  void RefreshCurrent() override { calls.push_back(L"RefreshCurrent"); }
  void EnterFolder(const std::wstring& id) override { calls.push_back(L"EnterFolder " + id); }

  // Item operations.
  int DeleteItems(const DocDeleteRequest& request) override { return deletes.push_back(request), 0; }
  int DeleteList(const DocDeleteRequest& request) override { return listDeletes.push_back(request), 0; }
  int Move(const DocMoveRequest& request) override { return moves.push_back(request), 0; }

  std::vector<DocDeleteRequest> deletes;
  std::vector<DocDeleteRequest> listDeletes;
  std::vector<DocMoveRequest> moves;

  // Navigation.
  void DeleteOutLinks(const std::vector<std::wstring>& linkIds, plat::HWND reply, plat::UINT message) override {
    // Joins the ids behind the call's name: ids 7 and 9 give "DeleteOutLinks 7 9", and an empty
    // list gives the bare name.
    std::wstring call = L"DeleteOutLinks";
    for (const std::wstring& id : linkIds) call += L" " + id;
    // Keeps where the reply should go but sends none, so a test can post linkMessage to linkReply
    // itself.
    calls.push_back(call), linkReply = reply, linkMessage = message;
  }
  plat::HWND linkReply = nullptr;
  plat::UINT linkMessage = 0;

  std::vector<std::wstring> calls;
};

// Writes down every dialog it was asked to show.
class FakeDialogs final : public IDocDialogs {
 public:
  // Item operations.
  void ShowPhotoView(plat::HWND owner, const PhotoViewRequest& request, const std::vector<CacheItem*>& items) override;
  // Set by the test alone: ShowPhotoView leaves photoWindow as it is, so showing a photo does not
  // make a viewer window appear here.
  plat::HWND PhotoViewWindow() override { return photoWindow; }
  bool HasMediaPlayer() override { return mediaPlayer; }
  // Goes into videos and not into calls, so its order among the other dialogs is not recorded.
  void PlayVideoItem(const VideoPlayRequest& request) override { videos.push_back(request); }
  void PlayMediaItem(const std::wstring& id, const std::wstring& text, const plat::ui::RECT& rect) override;
  void ShareFile(plat::HWND owner, const ShareRequest& item, const std::wstring& form) override;
  void ShareLink(plat::HWND owner, const ShareRequest& item) override;

  bool mediaPlayer = true;
  plat::HWND photoWindow = nullptr;
  // The last photo request, overwritten by the next; photoItems is the number of items passed with
  // it.
  PhotoViewRequest photo;
  std::size_t photoItems = 0;
  std::vector<VideoPlayRequest> videos;
  // Filled by both ShareFile and ShareLink; the matching entries in calls tell them apart.
  std::vector<ShareRequest> shared;
  // May stay empty. ShowPhotoView, ShareFile and ShareLink call it after recording, so a test can
  // act on the page before the dialog returns to it.
  std::function<void()> whileOpen;  // runs inside each modal dialog

  // Navigation.
  void ShowShareLink(plat::HWND owner, const CacheLinkItem& link) override;
  plat::HWND linkOwner = nullptr;

  // Events of the cache, the transfers and the host.
  void PlayVideo(plat::WPARAM record) override { calls.push_back(L"PlayVideo " + std::to_wstring(record)); }
  void PlayAudio(plat::WPARAM record) override { calls.push_back(L"PlayAudio " + std::to_wstring(record)); }
  void ShowVideoState(plat::WPARAM record) override { calls.push_back(L"VideoState " + std::to_wstring(record)); }
  void ShowAudioState(plat::WPARAM record) override { calls.push_back(L"AudioState " + std::to_wstring(record)); }

  std::vector<std::wstring> calls;
};

// The module's message boxes: writes down each request and answers with answer.
class FakeBoxes final : public IErrorBoxHost {
 public:
  // Hands out the flag itself, so the caller can set and clear it; a test can also set shown
  // beforehand to act as if a box were already open.
  bool& ErrorBoxShown() override { return shown; }
  // Returns at once without a window, so a test is not held up waiting for a click.
  int ShowMessageBox(const ErrorBoxRequest& request) override { return requests.push_back(request), answer; }

  bool shown = false;
  int answer = 1;
  std::vector<ErrorBoxRequest> requests;
};

// The cache's folder paths: what paths holds for a folder, nothing for any other.
class FakeCatalog final : public IAddrCatalog {
 public:
  std::vector<Pair> PathItems(const std::wstring& folderId) override {
    // Recorded before the lookup, so folders without a path are listed too.
    asked.push_back(folderId);
    // Uses find, since indexing the map would add an empty entry for an unknown folder.
    const auto found = paths.find(folderId);
    return found != paths.end() ? found->second : std::vector<Pair>{};
  }
  std::vector<Pair> ChildFolders(const std::wstring&) override { return {}; }

  std::map<std::wstring, std::vector<Pair>> paths;
  std::vector<std::wstring> asked;
};

// The transfer window's host: the skin, and nothing else.
class FakeTransferHost final : public ITransferWindowHost {
 public:
  // The skin is borrowed and may be null, as in the fixture; SkinObject then gives null back.
  explicit FakeTransferHost(plat::skin::Skin* skin) : skin_(skin) {}
  int CustomMessage(int, plat::WPARAM, plat::LPARAM) override { return 0; }
  // Gives no icon for any file, so the code that asks has to cope with null.
  const plat::ui::Image* FileTypeIcon(const std::wstring&, const std::wstring&, int) override { return nullptr; }
  void LocateCloudItem(const std::wstring&, const std::wstring&) override {}
  void ShowLocalFolder(const std::wstring&, const std::wstring&) override {}
  void SetDataPoint(const std::wstring&) override {}
  plat::skin::Skin* SkinObject() override { return skin_; }

 private:
  plat::skin::Skin* skin_;
};

}  // namespace docwindow
