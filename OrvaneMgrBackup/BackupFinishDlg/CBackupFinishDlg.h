#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DialogKit/CDUIText.h"
#include "mfcctrl/BaseDialog.h"
#include "plat/ui/Font.h"
#include "plat/ui/Image.h"

// "备份完成": how many photos of a device went up, how large in all, and into which cloud
// folder; the folder's name is a link that shows the folder in the file manager. 340 x 300,
// centred on the screen, title bar with a close button only. Made on the heap; the object
// deletes itself once its window is destroyed. GUI thread only.
class CBackupFinishDlg final : public CBaseDialog {
 public:
  static constexpr int kOkId = 1200;
  static constexpr int kLinkId = 1201;
  static constexpr int kWidth = 340;
  static constexpr int kHeight = 300;

  struct Result {
    int photoCount = 0;
    std::int64_t totalBytes = 0;
    std::wstring folderName;
    std::wstring parentId;
    std::wstring folderId;
  };
  struct Hooks {
    std::function<void(const std::wstring& key)> dataPoint;
    // The host's file manager shows the cloud folder (host code 1142).
    std::function<void(const std::wstring& parentId, const std::wstring& folderId)> showCloudFolder;
  };

  CBackupFinishDlg(Result result, Hooks hooks);
  // Makes the hidden window; the creator shows it or hands it to the host. FALSE when it
  // could not; the object is then still the caller's.
  plat::BOOL Create();

  // "备份文件大小共为…" of a byte count: KB up to 1024 KB, then MB up to 1024 MB, then GB.
  static std::wstring SizeText(std::int64_t bytes);

 protected:
  ~CBackupFinishDlg() override = default;
  plat::BOOL OnInitDialog() override;
  plat::LRESULT WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
  void DrawBackground(plat::ui::DC& dc) override;
  void OnMouseMove(plat::UINT flags, plat::POINT point) override;
  void OnLButtonUp(plat::UINT flags, plat::POINT point) override;
  plat::BOOL OnSetCursor(plat::HWND hwnd, plat::UINT hitTest, plat::UINT message) override;
  void OnCancel() override;
  void OnDestroy() override;

 private:
  void OnClick(int id);

  Result result_;
  Hooks hooks_;
  CDUIBitmapButton okButton_;
  CDUIText headline_;
  plat::ui::RECT linkRect_{145, 220, 305, 240};
  bool overLink_ = false;
  plat::ui::Font headlineFont_{L"微软雅黑", 22};  // cell heights
  plat::ui::Font textFont_{L"微软雅黑", 19};
  plat::ui::Image picture_;
};
