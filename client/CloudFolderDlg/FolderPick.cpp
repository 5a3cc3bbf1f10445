/*
 * Runs the picker dialog modally and copies its outcome into the result. Codes other than 2834
 * select folder mode, and chosenIsFolder is left as the caller set it when nothing was chosen.
 */
#include "CloudFolderDlg/FolderPick.h"

#include "CloudFolderDlg/CChangeSaveDlg.h"

namespace {

constexpr int kPickItemCode = 2834;

}  // namespace

void RunFolderPick(IFolderPickHost& host, ICloudFolderService& service, int code, const FolderPickRequest& request,
                   FolderPickResult& result) {
  const auto mode = code == kPickItemCode ? CChangeSaveDlg::Mode::Item : CChangeSaveDlg::Mode::Folder;
  CChangeSaveDlg dialog(host, service, mode, request);
  result.dialogResult = static_cast<std::int32_t>(dialog.DoModal());
  bool isFolder = true;
  result.chosenId = dialog.GetResult(isFolder);
  if (!result.chosenId.empty()) result.chosenIsFolder = isFolder ? 1 : 0;
}
