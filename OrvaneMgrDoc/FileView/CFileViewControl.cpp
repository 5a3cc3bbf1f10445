#include "FileView/CFileViewControl.h"

#include "plat/ui/WindowApi.h"

void CFileViewControl::SetCommand(IViewCommand* command) {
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
  return index >= 0 ? view_.ViewData().GetItem(static_cast<std::size_t>(index)) : nullptr;
}

void CFileViewControl::Enable(bool enabled) {
  if (view_.GetSafeHwnd() != nullptr) plat::ui::EnableWindow(view_.GetSafeHwnd(), enabled ? plat::TRUE : plat::FALSE);
}

void CFileViewControl::Focus() {
  if (view_.GetSafeHwnd() != nullptr) plat::ui::SetFocus(view_.GetSafeHwnd());
}
