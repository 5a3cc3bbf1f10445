#pragma once

#include <string>
#include <vector>

#include "mfcctrl/DragDrop/DropRecords.h"

class CStagedFiles;
class IViewDropHost;

// A view's copy, cut and paste. A copy or cut of cloud items puts one staged file on the
// clipboard and keeps the items under its key; a paste of that file in the view copies or
// moves the items in the cloud, a paste of local files uploads them.
//
// View's thread only. host and staged must outlive the object.
class CViewClipboard {
 public:
  CViewClipboard(IViewDropHost& host, CStagedFiles& staged) : host_(host), staged_(staged) {}
  CViewClipboard(const CViewClipboard&) = delete;
  CViewClipboard& operator=(const CViewClipboard&) = delete;

  // copy 1 copy, 0 cut: 0 when the items went on the clipboard, -1 when nothing happened.
  int DoCopyOrCut(int copy);
  // Pastes into the one selected folder, else into the shown folder.
  void DoPaste();
  // Uploads the clipboard's local files into target; a cut's files leave the clipboard.
  void DoPasteOut(const std::wstring& target);

  const StagedItems& Items() const { return items_; }
  // After a cut's items were pasted elsewhere: the key and items go, and the clipboard is
  // emptied.
  void ForgetCut();

 private:
  ViewFolderRecord PasteTarget(const std::vector<ViewSelectedItem>& selection);
  void PasteOwn(const ViewFolderRecord& target);

  IViewDropHost& host_;
  CStagedFiles& staged_;
  StagedItems items_;
};
