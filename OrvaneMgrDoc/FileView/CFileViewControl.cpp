/*
 * Carries out the page's requests on one CViewControl: the current painter answers for the
 * selection, the view's data for the items and the window for focus and enabling. Methods that go
 * through the painter or the window check for null first, so they can be called before either
 * exists.
 */
#include "FileView/CFileViewControl.h"

#include <set>

#include "FileManager/DocCacheRecords.h"
#include "mfcctrl/DragDrop/CViewDragDrop.h"
#include "mfcctrl/DragDrop/ViewDropEvents.h"
#include "plat/ui/WindowApi.h"

void CFileViewControl::SetCommand(IViewCommand* command) {
  // Each painter gets the sink now, so a later switch of painter needs no rewiring.
  view_.IconPainter().SetCommandSink(command);
  view_.ListPainter().SetCommandSink(command);
  view_.LinkPainter().SetCommandSink(command);
}

plat::HWND CFileViewControl::Create(plat::HWND parent, plat::DWORD style, const plat::ui::RECT& rect, int) {
  return view_.CreateEx(0, L"ViewControl", L"", style, rect, parent) ? view_.GetSafeHwnd() : nullptr;
}

int CFileViewControl::ViewKind() {
  CDrawBase* painter = view_.GetPainter();
  return painter != nullptr ? painter->GetViewKind() : -1;
}

std::vector<CacheItem*> CFileViewControl::SelectedItems() {
  std::vector<CacheItem*> items;
  view_.GetSelectedItems(items);
  return items;
}

void CFileViewControl::ClearSelection() {
  if (CDrawBase* painter = view_.GetPainter()) painter->ClearSelection();
  view_.Repaint();
}

void CFileViewControl::SelectItemsByKeys(const std::vector<std::wstring>& ids) {
  if (CDrawBase* painter = view_.GetPainter()) painter->SelectItemsByKeys(ids);
  view_.Repaint();
}

CacheItem* CFileViewControl::ItemAt(int index) {
  // The sign test has to come before the cast, which would turn -1 into a huge index.
  return index >= 0 ? view_.ViewData().GetItem(static_cast<std::size_t>(index)) : nullptr;
}

void CFileViewControl::Enable(bool enabled) {
  // Without a window the request is dropped, not kept for later.
  if (view_.GetSafeHwnd() != nullptr) plat::ui::EnableWindow(view_.GetSafeHwnd(), enabled ? plat::TRUE : plat::FALSE);
}

void CFileViewControl::Focus() {
  if (view_.GetSafeHwnd() != nullptr) plat::ui::SetFocus(view_.GetSafeHwnd());
}

bool CFileViewControl::IsDragging() {
  CViewDragDrop* dragDrop = view_.GetDragDrop();
  return dragDrop != nullptr && dragDrop->Drag().Dragging();
}

void CFileViewControl::EndDrag() {
  // Cancel takes no view, so the test keeps this call from ending a drag that is not this view's.
  if (IsDragging()) ViewDropEvents::Cancel();
}

std::vector<CacheItem*> CFileViewControl::ShownItems() {
  std::vector<CacheItem*> items;
  const CDataManager& data = view_.ViewData();
  for (std::size_t i = 0; i < data.GetCount(); ++i) {
    if (CacheItem* item = data.GetItem(i)) items.push_back(item);
  }
  return items;
}

int CFileViewControl::SelectionIndex() {
  CDrawBase* painter = view_.GetPainter();
  std::set<int> selection;
  // The test for 0 also protects the dereference of begin() below.
  if (painter == nullptr || painter->GetSelection(selection) == 0) return -1;
  // A std::set is ordered, so this is the lowest index: a selection of 7, 3 and 5 gives 3.
  return *selection.begin();
}

void CFileViewControl::DownloadSelected(bool openAfter) {
  std::vector<ItemOperationRecord> records;
  view_.CollectSelectedRecords(records);
  if (records.empty()) return;
  // Has to come before DownloadTo, which is not passed openAfter, and after the empty check, so
  // that the choice is not left set when no download follows.
  view_.OpenNextDownload(openAfter);
  view_.DownloadTo(1, std::wstring(), records);
}

int CFileViewControl::Rename(const CacheItem& item, const std::wstring& name) {
  CDataManager& data = view_.ViewData();
  // The path ends in the item's id, not its name: folder path /a and id 42 give /a/42.
  return data.Rename(item, name, data.GetCurrentPath() + L"/" + item.Id);
}

int CFileViewControl::MoveList(const DocMoveRequest& request) {
  return view_.ViewData().MoveList(MoveRecord(request), MoveTarget(request), ListRecords(request.listItems));
}
