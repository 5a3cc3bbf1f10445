/*
 * Gives test fakes a stateless base for IViewCommand: each handler drops both arguments and
 * returns 0, so a fake needs code just for the commands its test looks at.
 */
#pragma once

#include "mfcctrl/View/ViewCommand.h"

// A command sink that ignores every command; fakes override the ones they watch.
class NullViewCommand : public IViewCommand {
 public:
  // The parameters are unnamed as no body reads them; override makes the build fail if a signature
  // here stops matching the interface's.
  int OnMoveItems(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnDelete(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnCopy(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnPaste(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnCut(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnClick(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnOpen(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnContextMenu(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnKey(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnRename(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnUpload(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnCancelUpload(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnCancelDownload(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnSelectAll(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnCommand20(std::intptr_t, plat::LPARAM) override { return 0; }
  int OnLostFocus(std::intptr_t, plat::LPARAM) override { return 0; }
  // A pure virtual added to IViewCommand needs a stub here too, or fakes that don't define it
  // become abstract.
  int OnCommand23(std::intptr_t, plat::LPARAM) override { return 0; }
};
