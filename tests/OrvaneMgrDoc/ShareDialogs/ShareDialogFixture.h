#pragma once

#include <QPoint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Contacts/CAddress.h"
#include "ShareDialogs/CSdkShareService.h"
#include "ShareDialogs/IShareCache.h"
#include "ShareDialogs/IShareHost.h"
#include "ShareDialogs/IShareSettings.h"
#include "ShareDialogs/ShareDialogParts.h"
#include "plat/skin/Skin.h"
#include "plat/ui/Window.h"
#include "support/EmulatorSuite.h"

namespace sharetest {

// The module's side as the dialogs see it: the staged skin, the demo account, message boxes
// answered from a queue (1 when it is empty) and recorded, and what went to the clipboard,
// the browser and the host.
class FakeHost final : public IShareHost {
 public:
  plat::skin::Skin* skin = nullptr;
  std::wstring account;
  std::vector<std::wstring> boxes;
  std::vector<int> answers;
  std::wstring clipboard;
  std::vector<std::wstring> opened;
  std::vector<std::pair<std::wstring, bool>> sharedChanges;
  std::vector<int> errorBoxes;

  plat::skin::Skin* SkinObject() override { return skin; }
  std::wstring Account() override { return account; }
  int MessageBox(plat::HWND, const std::wstring& text, const std::wstring&, plat::UINT, plat::UINT) override;
  void ShowErrorBox(int code, plat::HWND) override { errorBoxes.push_back(code); }
  std::wstring ErrorText(int code) override { return L"code " + std::to_wstring(code); }
  std::wstring NoticeErrorText(int code) override { return L"notice code " + std::to_wstring(code); }
  void SharedStateChanged(const std::wstring& id, const std::wstring&, bool shared) override {
    sharedChanges.emplace_back(id, shared);
  }
  bool SetClipboardText(const std::wstring& text) override {
    clipboard = text;
    return true;
  }
  void OpenWebAddress(const std::wstring& url) override { opened.push_back(url); }
};

class MapSettings final : public IShareSettings {
 public:
  std::map<std::wstring, std::wstring> values;
  std::wstring ReadSetting(const std::wstring& section, const std::wstring& key) override;
  void WriteSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) override;
};

// The catalogue cache's link edits as direct calls of the flat API, answered by a post as the
// cache answers; records the shared-state changes.
class SdkLinkCache final : public IShareCache {
 public:
  std::wstring account;
  std::vector<std::pair<std::wstring, bool>> shared;

  bool SetItemShared(const std::wstring& id, bool, bool isShared) override {
    shared.emplace_back(id, isShared);
    return true;
  }
  int CreateOutLink(OutLinkRequest* request, const std::vector<std::wstring>& fileIds,
                    const std::vector<std::wstring>& folderIds) override;
  int DeleteOutLink(OutLinkRequest* request, const std::wstring& linkId, const std::wstring& itemId) override;
  int ModifyOutLink(OutLinkRequest* request, const std::wstring& linkId, int operation, const std::wstring& name) override;
};

// The emulator signed in as the demo account through the flat API (with its "AAS" token),
// its contacts holding the second demo account, and the loaded contact list.
class ShareDialogTest : public support::EmulatorSuite {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  ShareDialogParts Parts();
  // A new folder of the demo account's disk; its id.
  static std::wstring MakeFolder(const std::string& name);
  // The element's rectangle in the window's client area (a row's element when row >= 0).
  plat::skin::CtrlBase* Control(const wchar_t* name);
  // A real click in the middle of the rectangle of the window's widget.
  static void ClickAt(plat::ui::Window& window, const plat::skin::DuiRect& rect);
  void ClickOn(plat::ui::Window& window, const wchar_t* name);
  void ClickInRow(plat::ui::Window& window, const wchar_t* list, int row, const wchar_t* name);
  // Types text into the named edit as keys.
  void TypeInto(plat::ui::Window& window, const wchar_t* name, const std::wstring& text);
  // Pastes text into the named edit with Ctrl+V, all at once.
  void PasteInto(plat::ui::Window& window, const wchar_t* name, const std::wstring& text);
  static void Screenshot(plat::ui::Window& window, const std::string& name);
  // Runs the dialog's DoModal with during() called from inside the modal loop.
  static long long Run(const std::function<long long()>& modal, const std::function<void()>& during);

  static CAddress* address_;
  std::unique_ptr<plat::skin::Skin> skin_;
  FakeHost host_;
  MapSettings settings_;
  SdkLinkCache cache_;
  CSdkShareService service_;
};

}  // namespace sharetest
