#pragma once

#include <string>

#include "Transport/TransferWindow/ITransferWindowHost.h"

class IApplication;

// The transfer window's host in the module: the host application's codes and icons, the
// desktop's file manager for local folders, the usage data points and the module's skin.
// GUI thread.
class CDocTransferHost final : public ITransferWindowHost {
 public:
  CDocTransferHost() = default;
  CDocTransferHost(const CDocTransferHost&) = delete;
  CDocTransferHost& operator=(const CDocTransferHost&) = delete;

  // Both outlive the window; null: no codes, no skin.
  void Attach(plat::skin::Skin* skin, IApplication* host) {
    skin_ = skin;
    host_ = host;
  }

  int CustomMessage(int code, plat::WPARAM w, plat::LPARAM l) override;
  // The host's small icon (code 4977).
  const plat::ui::Image* FileTypeIcon(const std::wstring& id, const std::wstring& name, int kind) override;
  // The main window shows its file-manager page (code 1128); the page does not yet select
  // the item there.
  void LocateCloudItem(const std::wstring& itemId, const std::wstring& folderId) override;
  // The desktop's file manager opens the folder (selection is not passed on); an empty
  // folder opens the file system's root.
  void ShowLocalFolder(const std::wstring& folder, const std::wstring& selected) override;
  void SetDataPoint(const std::wstring& code) override;
  plat::skin::Skin* SkinObject() override { return skin_; }

 private:
  plat::skin::Skin* skin_ = nullptr;
  IApplication* host_ = nullptr;
};
