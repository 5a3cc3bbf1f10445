#include "FileView/CFileViewControl.h"

void CFileViewControl::SetCommand(IViewCommand* command) {
  view_.IconPainter().SetCommandSink(command);
  view_.ListPainter().SetCommandSink(command);
  view_.LinkPainter().SetCommandSink(command);
}

plat::HWND CFileViewControl::Create(plat::HWND parent, plat::DWORD style, const plat::ui::RECT& rect, int) {
  return view_.CreateEx(0, L"ViewControl", L"", style, rect, parent) ? view_.GetSafeHwnd() : nullptr;
}
