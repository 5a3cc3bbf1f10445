// CViewBase: clipboard, drag and drop, and the pasted staged files.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "Cache/CacheFolder.h"
#include "Cache/Manager/CCacheManager.h"
#include "mfcctrl/DragDrop/CViewDragDrop.h"
#include "mfcctrl/DragDrop/ViewDropEvents.h"
#include "mfcctrl/Painter/CDrawBase.h"
#include "mfcctrl/Tips/CDocDragMoveDlg.h"
#include "mfcctrl/View/CDataManager.h"
#include "mfcctrl/View/CViewCommand.h"
#include "mfcctrl/ViewWnd/CViewBase.h"
#include "mfcctrl/ViewWnd/ViewDropFilter.h"
#include "plat/msg/Messaging.h"
#include "server/src/disk/CatalogMoveRecords.h"

// Builds the parts in order of dependence: the commands and the label are settled first because
// Parts takes them, and the filter comes last because it refers to the drag object inside
// dragDrop_. The host and the window must already be set, since both are handed on here.
void CViewBase::CreateDragDrop() {
  const plat::HWND self = GetSafeHwnd();
  if (commands_ == nullptr) {
    ownCommands_ = std::make_unique<CViewCommand>(host_);
    commands_ = ownCommands_.get();
  }
  // Only a label made from the skin is remembered in pluginLabel_; one given in the setup is used
  // as it is and OnDragEnter leaves it alone.
  if (moveLabel_ == nullptr && labelSkin_ != nullptr) {
    pluginLabel_ = &GetDragMoveLabel(labelSkin_);
    moveLabel_ = pluginLabel_;
  }
  CViewDragDrop::Parts parts{*this, *commands_, moveLabel_, timers_, self, clock_};
  // An empty folder leaves the default of Parts in force.
  if (!stagingFolder_.empty()) parts.stagingFolder = stagingFolder_;
  dragDrop_ = std::make_unique<CViewDragDrop>(parts);
  dropFilter_ = std::make_unique<ViewDropFilter>(*this, dragDrop_->Drag());
  dropFilter_->Register(Widget());
}

// Before Init has made dragDrop_ this reports -1, the same as a copy that did not reach the
// clipboard.
int CViewBase::DoCopyOrCut(int copy) { return dragDrop_ ? dragDrop_->Clipboard().DoCopyOrCut(copy) : -1; }

void CViewBase::DoPaste() {
  if (dragDrop_) dragDrop_->Clipboard().DoPaste();
}

void CViewBase::DoPasteOut(const std::wstring& target) {
  if (dragDrop_) dragDrop_->Clipboard().DoPasteOut(target);
}

bool CViewBase::RegShell() { return dragDrop_ != nullptr && dragDrop_->RegShell(); }

void CViewBase::CleanStagedFiles() {
  if (dragDrop_) dragDrop_->Staged().CleanAll();
}

void CViewBase::OnDragEnter() {
  if (pluginLabel_) pluginLabel_->SetOwnerView(GetSafeHwnd());
}

plat::LRESULT CViewBase::OnDragStart(plat::WPARAM, plat::LPARAM) {
  return dragDrop_ ? dragDrop_->Drag().OnDragStart() : 0;
}

namespace {

struct DroppedUpload {
  int copy;
  std::wstring folder;
  std::vector<std::wstring> paths;
};

}  // namespace

// The arguments are copied into a heap record because the message is handled after this call has
// returned, when the caller's strings may be gone.
void CViewBase::UploadDropped(int copy, const std::wstring& folder, const std::vector<std::wstring>& paths) {
  plat::PostOwnedMessage(GetSafeHwnd(), WM_VIEW_UPLOAD_DROPPED, std::make_unique<DroppedUpload>(DroppedUpload{copy, folder, paths}));
}

plat::LRESULT CViewBase::OnUploadDropped(plat::WPARAM wParam, plat::LPARAM) {
  // Adopting the record first means it is freed on return, whatever UploadPaths does with it.
  const std::unique_ptr<DroppedUpload> upload = plat::AdoptRecord<DroppedUpload>(wParam);
  if (upload) UploadPaths(upload->copy, upload->folder, upload->paths);
  return 0;
}

plat::LRESULT CViewBase::OnStagedFileNotice(plat::WPARAM wParam, plat::LPARAM) {
  if (dragDrop_) return dragDrop_->OnNotice(wParam);
  // The notice owns a string even when nobody can handle it; adopting it here frees it.
  plat::AdoptRecord<std::wstring>(wParam);
  return 0;
}

bool CViewBase::IsShareLinkView() {
  return painter_ != nullptr && painter_->GetViewKind() == CDrawBase::kViewKindShareLinks;
}

bool CViewBase::IsDataReady() { return data_ != nullptr && data_->IsReady(); }

// Own files (0) take drops at the root and below. Received shares (1) take them only inside a
// folder, and kinds 2 and 3 never do.
bool CViewBase::CanDropHere() {
  if (searchMode_ || categoryMode_ || IsShareLinkView()) return false;
  const int kind = RootKind();
  return kind == 0 || (kind == 1 && !IsRootFolder());
}

// Needs data_ to be set; the callers reach it only with an item that came from the data.
ViewSelectedItem CViewBase::SelectedItem(const CacheItem& item) const {
  ViewSelectedItem selected;
  selected.record = data_->MakeOperationRecord(item);
  selected.id = item.Id;
  // Only a folder has a path to give; for a file the field keeps its default.
  if (const auto* folder = dynamic_cast<const CacheFolder*>(&item)) selected.path = folder->Path;
  selected.namePath = item.NamePath;
  selected.state = item.State;
  return selected;
}

std::vector<ViewSelectedItem> CViewBase::Selection() {
  std::vector<CacheItem*> items;
  GetSelectedItems(items);
  std::vector<ViewSelectedItem> selection;
  for (const CacheItem* item : items) selection.push_back(SelectedItem(*item));
  return selection;
}

bool CViewBase::IsRootFolder() { return data_ != nullptr && data_->IsRoot(); }

ViewFolderRecord CViewBase::CurrentFolder() {
  if (data_ == nullptr) return {};
  const std::wstring path = data_->GetCurrentPath();
  // In received shares the folder is identified by its path, so the path stands in the id's place
  // as well as in its own.
  return {RootKind() == 1 ? path : data_->GetCurrentId(), folderName_, data_->GetCurrentNamePath(), path};
}

// Sets the marks to exactly this list: items not in it lose theirs, so an empty list clears every
// mark in the display list. Only the one bit changes: state 0x3 becomes 0x10003 when cut and 0x3
// again afterwards.
void CViewBase::SetCutMarks(const std::vector<std::wstring>& ids) {
  constexpr std::int32_t kCutBit = 0x10000;
  CCacheManager* cache = data_ ? data_->Cache() : nullptr;
  if (cache == nullptr) return;
  cache->ReadDisplayList([&](const std::vector<CacheItem*>& items) {
    for (CacheItem* item : items) {
      const bool cut = std::find(ids.begin(), ids.end(), item->Id) != ids.end();
      item->State = cut ? (item->State | kCutBit) : (item->State & ~kCutBit);
    }
  });
}

void CViewBase::CopyInCloud(const std::wstring& targetId, const std::vector<std::wstring>& fileIds,
                            const std::vector<std::wstring>& folderIds) {
  if (data_ == nullptr) return;
  tagCopyContentCatalogParam request;
  request.contentInfoList = fileIds;
  request.catalogInfoList = folderIds;
  request.newCatalogID = targetId;
  data_->Copy(targetId, request);
}

// This has to stay a send. The message carries the bare addresses of the caller's objects, and a
// posted one would be read after they may have gone.
void CViewBase::MoveInCloud(const MoveItemList& items, const ViewFolderRecord& target) {
  if (host_ == nullptr) return;
  plat::SendMessage(host_, WM_VIEW_MOVE_ITEMS, reinterpret_cast<plat::WPARAM>(&items),
                    reinterpret_cast<plat::LPARAM>(&target));
}

// Takes client coordinates and adds the scroll offsets for the painter: y 40 with a vertical
// offset of 300 is tested at 340. The output item is left untouched when the result is false.
bool CViewBase::ItemAt(int x, int y, ViewSelectedItem& item) {
  int index = -1;
  // Routable comes first because it vouches for both painter_ and data_, which are used below
  // without a further check.
  if (!Routable() || !painter_->HitTest(x + horizontalOffset_, y + verticalOffset_, &index) || index < 0) return false;
  const CacheItem* found = data_->GetItem(static_cast<std::size_t>(index));
  if (found == nullptr) return false;
  item = SelectedItem(*found);
  return true;
}

bool CViewBase::TrackDropTarget(int x, int y) {
  // The painter's call requires an index to write to; the result is not used here.
  int index = -1;
  if (!Routable() || !painter_->TrackDropTarget(x + horizontalOffset_, y + verticalOffset_, &index)) return false;
  Repaint();
  return true;
}

void CViewBase::ClearDropTarget() {
  // Repaints only when the painter reports a change, so repeated calls cost no drawing.
  if (Routable() && painter_->ClearDropTarget()) Repaint();
}

void CViewBase::ExecDrag(QMimeData* data) { ViewDropEvents::Run(Widget(), data); }
