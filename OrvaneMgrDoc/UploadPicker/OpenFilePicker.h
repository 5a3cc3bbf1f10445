#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/WinTypes.h"

class QFileDialog;

// What to upload: Qt's own (non-native) open dialog, extended so that one dialog returns
// files and folders together, several at a time. "上传" with one folder selected returns
// that folder instead of opening it; with several items it returns them all; with one file
// the dialog accepts as usual. A typed absolute folder path opens that folder. GUI thread;
// made by the window's upload handler for one dialog.
class OpenFilePicker {
 public:
  // A dialog over the owner's window (none: a top-level dialog), starting in startFolder
  // (empty: the home folder).
  explicit OpenFilePicker(plat::HWND owner, const std::wstring& startFolder = {});
  ~OpenFilePicker();
  OpenFilePicker(const OpenFilePicker&) = delete;
  OpenFilePicker& operator=(const OpenFilePicker&) = delete;

  // Runs the dialog modally; true when something was chosen (then Result is not empty).
  bool Run();
  // The chosen paths in the view's order; empty until the dialog was accepted.
  const std::vector<std::wstring>& Result() const { return result_; }
  // Whether the picker ended the dialog itself with the selection (a folder or several).
  bool Done() const { return done_; }

  // The dialog, for whoever drives it (tests).
  QFileDialog& Dialog() { return *dialog_; }
  // What "上传" does; the dialog's button and Enter (in the name field too) come here. Nothing
  // once the dialog has ended.
  void OnUpload();

 private:
  std::vector<std::wstring> SelectedPaths() const;
  void Finish(std::vector<std::wstring> paths);
  void TakeDialogChoice();

  std::unique_ptr<QFileDialog> dialog_;
  std::vector<std::wstring> result_;
  bool done_ = false;
};
