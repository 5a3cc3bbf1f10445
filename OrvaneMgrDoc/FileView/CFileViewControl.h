#pragma once

#include <memory>
#include <string>
#include <utility>

#include "FileManager/IFileView.h"
#include "FileView/CViewControl.h"

// The file-manager page's file view: a CViewControl driven through IFileView. The view is
// bound to its owner window (InitControl) when the page names the owner. GUI thread only.
class CFileViewControl final : public IFileView {
 public:
  explicit CFileViewControl(const ViewControlSetup& setup) : view_(setup) {}

  void SetCommand(IViewCommand* command) override;
  plat::HWND Create(plat::HWND parent, plat::DWORD style, const plat::ui::RECT& rect, int id) override;
  plat::HWND Handle() const override { return view_.GetSafeHwnd(); }
  void SetOwner(plat::HWND owner) override { view_.InitControl(owner); }
  // The view window takes dropped files from InitControl on.
  void AcceptFileDrops(bool) override {}
  void SetNameTip(CFileNameTipDlg* tip) override { view_.SetNameTip(tip); }
  void StartLoading() override { view_.StartLoading(); }
  void LoadSortInfo() override { view_.LoadSort(); }
  void EnterFolder(const std::wstring& id) override { view_.EnterFolder(id); }
  // The view keeps no menu state.
  void SetMenuClosed(bool) override {}
  void ShowLinkCopied(bool shown) override { view_.ShowLinkCopied(shown ? 1 : 0); }

  // Tool bar, menus and view commands.

  // Item operations.

  // Navigation.

  // Events of the cache, the transfers and the host.

  CViewControl& View() { return view_; }

 private:
  CViewControl view_;
};

// Makes the page's file views, each with the same setup (whose members outlive them).
class CViewControlFactory final : public IFileViewFactory {
 public:
  explicit CViewControlFactory(ViewControlSetup setup) : setup_(std::move(setup)) {}
  std::unique_ptr<IFileView> MakeView() override { return std::make_unique<CFileViewControl>(setup_); }

 private:
  ViewControlSetup setup_;
};
