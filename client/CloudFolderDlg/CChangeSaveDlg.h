#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CloudFolderDlg/CLoadingGrayDlg.h"
#include "CloudFolderDlg/CTreeViewBindDlg.h"
#include "CloudFolderDlg/FolderTreeItem.h"
#include "PlugInContract/FolderPickRecords.h"
#include "plat/skin/SkinKit.h"
#include "plat/ui/Dialog.h"

// Posted to confirm the choice (as OK).
inline constexpr plat::UINT WM_FOLDER_PICK_CONFIRM = 1321;

// The choose-cloud-folder dialog on the form "ChangeSaveUI": the cloud tree over the
// placeholder "TreeHwndObj", OK, Cancel, Close and New folder. In folder mode (host code
// 2833) it picks the destination folder and, when asked, copies the request's items there;
// in item mode (2834) it picks one item and, when asked, copies it into the target folder.
// A copy runs on the task owner's worker under the grey overlay; its result
// (WM_CACHE_ERROR_EVENT) ends the dialog: IDOK after a copy, IDCANCEL after a failure,
// which is shown first. GUI thread only; host, service and task owner outlive the run.
class CChangeSaveDlg : public plat::ui::Dialog {
 public:
  enum class Mode { Folder, Item };

  CChangeSaveDlg(IFolderPickHost& host, ICloudFolderService& service, Mode mode, const FolderPickRequest& request);
  ~CChangeSaveDlg() override;

  // Creates and runs the dialog; IDOK, IDCANCEL, or -1 without the skin form.
  plat::ui::INT_PTR DoModal();
  // The item selected at the last OK press (empty when none); its kind.
  std::wstring GetResult(bool& isFolder) const;
  CTreeViewBindDlg& TreeDialog() { return tree_; }
  CLoadingGrayDlg& Overlay() { return overlay_; }
  plat::skin::CtrlBase* Control(const wchar_t* name) const;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  int OnCreate(plat::ui::CREATESTRUCT* cs) override;
  plat::BOOL OnInitDialog() override;
  void OnOK() override { OnConfirm(); }
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void OnSkinButtonClick(plat::skin::CtrlBase* control);
  void OnConfirm();
  bool QueueCopyOfChosenItem();
  void ShowLoadingOverlay();
  void OnCopyResult(std::unique_ptr<CacheErrorEvent> result);
  void SetBusy(bool busy);

  IFolderPickHost& host_;
  const Mode mode_;
  FolderPickRequest request_;
  CTreeViewBindDlg tree_;
  CLoadingGrayDlg overlay_;
  plat::skin::IUIFormObj* form_ = nullptr;
  FolderTreeItem chosen_;
  std::wstring chosenId_;
  bool chosenIsFolder_ = true;
  bool copying_ = false;
};
