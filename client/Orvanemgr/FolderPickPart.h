#pragma once

#include "CloudFolderDlg/ICloudFolderService.h"
#include "CloudFolderDlg/IFolderPickHost.h"

class COrvaneMgrApp;

// The choose-cloud-folder dialog's host in the program: the application's skin, account,
// lock state and message bus, the file icons, the flat API's calls. GUI thread only.
class CFolderPickPart final : public IFolderPickHost {
 public:
  CFolderPickPart(COrvaneMgrApp& app, plat::HWND mainWindow) : app_(app), mainWindow_(mainWindow) {}

  // Runs the dialog for module code 2833 or 2834; request and result are the sender's.
  void Run(int code, plat::WPARAM request, plat::LPARAM result);

  plat::skin::Skin* SkinObject() override;
  std::wstring Account() override;
  bool IsUiLocked() override;
  int MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                 unsigned icon) override;
  plat::ui::Image* NamedImage(const std::wstring& name) override;
  plat::ui::Image* ItemIcon(const FolderTreeItem& item) override;
  void FolderCreated(const tagCatalogInfo& folder) override;
  void ItemCopied(const std::wstring& id) override;
  void RaiseMainWindow() override;

 private:
  COrvaneMgrApp& app_;
  plat::HWND mainWindow_;
  CSdkCloudFolderService service_;
};
