/*
 * Handles both the drags a view starts and those that arrive over it. OnDragStart stays inside
 * ExecDrag until the drag ends, and dragging_ is true for just that time, so events arriving
 * meanwhile can tell the view's own items from foreign files. An own drop moves the records in
 * items_; a foreign drop uploads the paths OnDragEnter kept in offered_.
 */
#include "mfcctrl/DragDrop/CViewDrag.h"

#include <cstdint>
#include <utility>

#include "mfcctrl/DragDrop/CStagedFiles.h"
#include "mfcctrl/DragDrop/FileListData.h"
#include "mfcctrl/DragDrop/IMoveLabel.h"
#include "mfcctrl/DragDrop/IViewDropHost.h"
#include "mfcctrl/DragDrop/SelectionItems.h"
#include "mfcctrl/View/ViewCommand.h"

int CViewDrag::OnDragStart() {
  const std::vector<ViewSelectedItem> selection = host_.Selection();
  if (selection.empty() || SelectionItems::AnyInTransfer(selection)) return 0;
  const std::wstring path = staged_.NewStagedFile(items_.key);
  if (path.empty()) return 0;
  // Filled before ExecDrag, because a drop on the view arrives while that call is still running
  // and reads these records.
  items_.items = SelectionItems::Records(selection, host_.RootKind(), host_.CurrentFolder().path);
  items_.copy = 1;
  dragging_ = true;
  host_.ExecDrag(FileListData::Make({path}, 1));
  dragging_ = false;
  return 1;
}

bool CViewDrag::OnDragEnter(int, int, std::vector<std::wstring> offered) {
  // Stored before any test, so that even an empty list replaces the paths of an earlier drag that
  // left without a drop.
  offered_ = std::move(offered);
  if (!host_.CanDropHere()) return false;
  if (label_ == nullptr) return true;
  if (dragging_) {
    label_->SetMode(IMoveLabel::kModeMove);
    return true;
  }
  label_->SetMode(IMoveLabel::kModeCopy);
  const bool myFiles = host_.IsRootFolder() && host_.RootKind() == 0;
  label_->SetTargetName(myFiles ? L"我的文件夹" : host_.CurrentFolder().name);
  label_->Refresh();
  return true;
}

void CViewDrag::OnDragOver(int x, int y) {
  if (!host_.CanDropHere() || label_ == nullptr) return;
  label_->MoveToCursor(x, y);
  // TrackDropTarget is true only when the target changed, which spares the label a rebuild on each
  // pointer move. A foreign drag keeps the name set at the enter.
  if (!dragging_ || !host_.TrackDropTarget(x, y)) return;
  ViewSelectedItem item;
  if (host_.ItemAt(x, y, item) && item.record.folder != 0) {
    label_->SetTargetName(item.record.name);
    label_->Refresh();
  } else {
    label_->SetTargetName(L"");
    label_->Hide();
  }
}

void CViewDrag::OnDragLeave() {
  if (!host_.CanDropHere()) return;
  if (dragging_) host_.ClearDropTarget();
  if (label_ != nullptr) label_->Hide();
}

// Search results and categories are no folder: nothing is dropped there, not even the
// view's own items on a folder among them.
bool CViewDrag::OnDrop(const QMimeData* data, bool fromThisView, int x, int y) {
  // Qt sends no leave event when a drop comes, so the highlight and label are cleared here.
  OnDragLeave();
  if (!host_.CanDropHere()) return false;
  if (fromThisView && dragging_) {
    DropOwn(x, y);
    return true;
  }
  DropFiles(data);
  return true;
}

void CViewDrag::DropOwn(int x, int y) {
  ViewSelectedItem item;
  // A release over empty space, a file or a VID_ folder moves nothing, though OnDrop still reports
  // the drop as taken.
  if (!host_.ItemAt(x, y, item) || item.record.folder == 0 || item.id.rfind(L"VID_", 0) == 0) return;
  const ViewFolderRecord shown = host_.CurrentFolder();
  ViewFolderRecord target{L"", item.record.name, shown.namePath + L"\\" + item.record.name, shown.path + L"/" + item.id};
  // With shown path "/a" and item id "5", target.path is "/a/5"; target.id is that path in root
  // kind 1 and "5" otherwise.
  target.id = host_.RootKind() == 1 ? target.path : item.id;
  // Built before items_ is cleared. The command gets bare addresses of these locals, so they must
  // stay alive until it returns.
  MoveItemList items = SelectionItems::MoveItems(items_.items);
  items_.Clear();
  commands_.OnMoveItems(reinterpret_cast<std::intptr_t>(&items), reinterpret_cast<plat::LPARAM>(&target));
}

// The files of the enter: asking the source again waits for it, up to Qt's time-out when
// the source quit once it had sent the drop. Staged files (another view's or instance's
// drag) are no local files to upload.
void CViewDrag::DropFiles(const QMimeData* data) {
  // The exchange leaves offered_ empty, so the paths serve one drop only.
  std::vector<std::wstring> files = std::exchange(offered_, {});
  if (files.empty()) files = FileListData::LocalFiles(data);
  std::wstring key, folder;
  std::erase_if(files, [&](const std::wstring& path) { return CStagedFiles::ParseStagedPath(path, key, folder); });
  if (!files.empty()) host_.UploadDropped(1, host_.CurrentFolder().path, files);
}
