/*
 * Each handler packs its arguments into a ViewCommandMsg and hands it to host_. The synchronous
 * ones go through Send, so the host has finished with the command when they return; Report then
 * replaces the host's answer with 1, while OnClick passes that answer on. OnUpload takes a
 * separate path through a posted message and returns before the host has acted.
 */
#include "mfcctrl/View/CViewCommand.h"

#include <memory>

#include "plat/msg/Messaging.h"

plat::LRESULT CViewCommand::Send(ViewCommandCode code, std::intptr_t argument, plat::LPARAM second,
                                 std::intptr_t extra) const {
  // SendMessage returns only after the host's window procedure has, so the address of this local
  // stays valid for the whole handling. A host that kept the pointer longer would read a dead
  // stack frame.
  ViewCommandMsg record{code, argument, extra};
  return plat::SendMessage(host_, WM_VIEW_COMMAND, reinterpret_cast<plat::WPARAM>(&record), second);
}

int CViewCommand::Report(ViewCommandCode code, std::intptr_t argument, plat::LPARAM second,
                         std::intptr_t extra) const {
  Send(code, argument, second, extra);
  return 1;
}

int CViewCommand::OnDelete(std::intptr_t argument, plat::LPARAM) {
  return Report(VCC_DELETE, argument, 0);
}

int CViewCommand::OnCopy(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_COPY, argument, second);
}

int CViewCommand::OnPaste(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_PASTE, argument, second);
}

int CViewCommand::OnCut(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_CUT, argument, second);
}

int CViewCommand::OnClick(std::intptr_t argument, plat::LPARAM second) {
  // LRESULT is wider than int in a 64-bit build, so the host's answer has to fit in an int to
  // arrive whole.
  return static_cast<int>(Send(VCC_CLICK, argument, second));
}

int CViewCommand::OnOpen(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_OPEN, argument, second);
}

int CViewCommand::OnContextMenu(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_CONTEXT_MENU, argument, second);
}

int CViewCommand::OnKey(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_KEY, argument, second);
}

int CViewCommand::OnRename(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_RENAME, argument, second);
}

int CViewCommand::OnUpload(std::intptr_t argument, plat::LPARAM second) {
  // A local record would be gone before a posted message is handled, hence the heap. Only the
  // value of argument is stored, so whatever it points to must outlive this call.
  auto record = std::make_unique<ViewCommandMsg>(ViewCommandMsg{VCC_UPLOAD, argument, 0});
  // Ownership leaves with the move; record must not be used after this line.
  plat::PostOwnedMessage(host_, WM_VIEW_COMMAND, std::move(record), second);
  return 1;
}

int CViewCommand::OnCancelUpload(std::intptr_t argument, plat::LPARAM) {
  return Report(VCC_CANCEL_UPLOAD, argument, 0);
}

int CViewCommand::OnCancelDownload(std::intptr_t argument, plat::LPARAM) {
  return Report(VCC_CANCEL_DOWNLOAD, argument, 0);
}

int CViewCommand::OnSelectAll(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_SELECT_ALL, argument, second);
}

int CViewCommand::OnCommand20(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_COMMAND20, argument, second);
}

int CViewCommand::OnLostFocus(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_LOST_FOCUS, argument, second);
}

int CViewCommand::OnMoveItems(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_MOVE_ITEMS, argument, second, argument);
}

int CViewCommand::OnCommand23(std::intptr_t argument, plat::LPARAM second) {
  return Report(VCC_COMMAND23, argument, second);
}
