/*
 * Stands in for the view, the move label and the host window's commands, so that drag, drop and
 * clipboard code can run without a real window. Tests set plain fields such as the selection and
 * the hit-test items, call the code under test, then read back the recorded requests. Recorded
 * lists only grow, so a test that loops over cases clears them itself. Moves are kept in two
 * places: those asked of the view in the host fake, those sent as a window command in the command
 * fake.
 */
#pragma once

#include <QMimeData>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mfcctrl/DragDrop/IMoveLabel.h"
#include "mfcctrl/DragDrop/IViewDropHost.h"
#include "support/NullViewCommand.h"
#include "mfcctrl/View/ViewCommand.h"

namespace dragtest {

struct Download {
  int copy;
  std::wstring folder;
  std::vector<std::wstring> keys;
};

// The target is kept as passed: the paste tests expect an id here, the drop tests the shown
// folder's path.
struct Upload {
  int copy;
  std::wstring target;
  std::vector<std::wstring> paths;
};

// Fields derive from the id, so tests can predict them: "a" gives the name "name-a", digest "d-a"
// and path "/root/shown/a".
inline ViewSelectedItem File(const std::wstring& id, int state = 0) {
  ViewSelectedItem item;
  item.id = id;
  item.record.key = id;
  item.record.name = L"name-" + id;
  item.record.digest = L"d-" + id;
  item.record.size = 7;
  item.path = L"/root/shown/" + id;
  item.namePath = L"\\我的文件夹\\shown\\name-" + id;
  item.state = state;
  return item;
}

inline ViewSelectedItem Folder(const std::wstring& id) {
  ViewSelectedItem item = File(id);
  item.record.folder = 1;
  item.record.digest.clear();
  item.record.size = 0;
  return item;
}

// A view as the handling sees it: settable state, every request recorded.
class FakeDropHost : public IViewDropHost {
 public:
  bool shareLink = false;
  int rootKind = 0;
  bool ready = true;
  bool canDrop = true;
  bool root = false;
  std::vector<ViewSelectedItem> selection;
  std::vector<ViewSelectedItem> items;  // hit-test: items[i] covers x in [100 i, 100 i + 100)
  ViewFolderRecord shown{L"shown", L"Shown", L"\\我的文件夹\\Shown", L"/root/shown"};

  std::vector<std::wstring> cutMarks;
  int repaints = 0;
  std::vector<Download> downloads;
  std::vector<Upload> uploads;
  std::vector<std::pair<std::wstring, std::pair<std::vector<std::wstring>, std::vector<std::wstring>>>> copies;
  std::vector<std::pair<MoveItemList, ViewFolderRecord>> moves;
  // Index in items of the folder under the pointer, or -1 when there is none.
  int tracked = -1;
  int clears = 0;
  // The drag's run: what happens while it goes on; the data is kept.
  std::function<void(const QMimeData&)> onDrag;
  std::unique_ptr<QMimeData> dragData;

  bool IsShareLinkView() override { return shareLink; }
  int RootKind() override { return rootKind; }
  bool IsDataReady() override { return ready; }
  bool CanDropHere() override { return canDrop; }
  std::vector<ViewSelectedItem> Selection() override { return selection; }
  bool IsRootFolder() override { return root; }
  ViewFolderRecord CurrentFolder() override { return shown; }
  void SetCutMarks(const std::vector<std::wstring>& ids) override { cutMarks = ids; }
  void Repaint() override { ++repaints; }
  void DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& records) override {
    Download d{copy, folder, {}};
    for (const auto& r : records) d.keys.push_back(r.key);
    downloads.push_back(d);
  }
  void UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override {
    uploads.push_back({copy, target, paths});
  }
  // Shares the list with UploadPaths, so a test cannot tell from uploads which of the two was
  // called.
  void UploadDropped(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) override {
    UploadPaths(copy, target, paths);
  }
  void CopyInCloud(const std::wstring& target, const std::vector<std::wstring>& files,
                   const std::vector<std::wstring>& folders) override {
    copies.push_back({target, {files, folders}});
  }
  void MoveInCloud(const MoveItemList& list, const ViewFolderRecord& target) override { moves.push_back({list, target}); }
  bool ItemAt(int x, int, ViewSelectedItem& item) override {
    const int index = x / 100;
    // The sign test is needed because integer division rounds toward zero: x = -50 would give
    // index 0 and hit the first item.
    if (x < 0 || index >= static_cast<int>(items.size())) return false;
    item = items[index];
    return true;
  }
  bool TrackDropTarget(int x, int y) override {
    ViewSelectedItem item;
    // With a file first and a folder second, x = 150 gives 1, while x = 50 gives -1 because files
    // are not targets.
    const int now = ItemAt(x, y, item) && item.record.folder ? x / 100 : -1;
    const bool changed = now != tracked;
    tracked = now;
    return changed;
  }
  void ClearDropTarget() override {
    tracked = -1;
    ++clears;
  }
  void ExecDrag(QMimeData* data) override {
    // Ownership is taken before the callback runs, and the data lives until the next drag or the
    // end of this fake.
    dragData.reset(data);
    if (onDrag) onDrag(*data);
  }
};

// The move-to label's calls, as text.
class FakeLabel : public IMoveLabel {
 public:
  std::vector<std::wstring> calls;
  void SetMode(int mode) override { calls.push_back(L"mode " + std::to_wstring(mode)); }
  void SetTargetName(const std::wstring& name) override { calls.push_back(L"name " + name); }
  void Refresh() override { calls.push_back(L"show"); }
  void MoveToCursor(int x, int y) override { calls.push_back(L"at " + std::to_wstring(x) + L"," + std::to_wstring(y)); }
  void Hide() override { calls.push_back(L"hide"); }
};

// The host window's move requests from a drop on a folder.
class FakeCommands : public NullViewCommand {
 public:
  std::vector<std::pair<MoveItemList, ViewFolderRecord>> moves;
  int OnMoveItems(std::intptr_t argument, plat::LPARAM second) override {
    // Both arguments carry addresses as integers; the pointed-to values are copied, so the record
    // outlives the caller's objects.
    moves.push_back({*reinterpret_cast<const MoveItemList*>(argument), *reinterpret_cast<const ViewFolderRecord*>(second)});
    return 0;
  }
};

}  // namespace dragtest
