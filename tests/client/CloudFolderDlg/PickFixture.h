#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CloudFolderDlg/IFolderPickHost.h"
#include "FileIcon/CFileIconCache.h"
#include "plat/ui/Window.h"

namespace folderpick {

// The picker's host: the program's skin and pictures; message boxes, created folders,
// copies and raises are recorded (no box is shown).
class FakePickHost final : public IFolderPickHost {
 public:
  FakePickHost();
  ~FakePickHost();

  std::unique_ptr<plat::skin::Skin> skin;
  std::wstring account = L"13900000000";
  bool locked = false;
  std::vector<std::wstring> boxes;
  std::vector<std::wstring> created;  // names
  std::vector<std::wstring> copied;
  int raises = 0;

  plat::skin::Skin* SkinObject() override { return skin.get(); }
  std::wstring Account() override { return account; }
  bool IsUiLocked() override { return locked; }
  int MessageBox(plat::HWND owner, const std::wstring& text, const std::wstring& caption, unsigned buttons,
                 unsigned icon) override;
  plat::ui::Image* NamedImage(const std::wstring& name) override { return icons_.GetNamedImage(name); }
  plat::ui::Image* ItemIcon(const FolderTreeItem& item) override;
  void FolderCreated(const tagCatalogInfo& folder) override;
  void ItemCopied(const std::wstring& id) override { copied.push_back(id); }
  void RaiseMainWindow() override { ++raises; }

 private:
  CFileIconCache icons_;
};

// A shown top-level window that records the messages its children send it.
class OwnerWindow : public plat::ui::Window {
 public:
  bool Make(int width, int height);
  std::vector<plat::UINT> messages;

 protected:
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
};

std::string ScreenPath(const std::string& name);

}  // namespace folderpick
