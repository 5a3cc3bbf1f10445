#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Engine/CInterface.h"
#include "Wizard/COrvanemgrInstallDlg.h"
#include "plat/skin/SkinKit.h"
#include "support/TempHome.h"

namespace wizardtest {

// A box the wizard asked for, and what the test answered.
struct AskedBox {
  std::wstring text;
  std::wstring caption;
  int buttons = 0;
  int icon = 0;
  bool owned = false;
};

// The wizard with its outside effects recorded: boxes (answered from a queue, 1 when it
// is empty), the folder picker, the licence page, the process's end and the client start.
class TestWizard : public COrvanemgrInstallDlg {
 public:
  using COrvanemgrInstallDlg::COrvanemgrInstallDlg;

  // DoModal with during() run from inside the modal loop.
  plat::ui::INT_PTR RunWith(const std::function<void()>& during);
  // A real left click on the centre of a named control.
  void Click(const std::wstring& name);
  std::wstring Text(const std::wstring& name);
  bool IsShown(const std::wstring& name);
  bool IsEnabled(const std::wstring& name);
  void SetFolderBox(const std::wstring& text);
  void Screenshot(const std::string& name);
  void Key(int qtKey, bool alt = false);

  std::vector<AskedBox> boxes;
  std::deque<int> answers;
  std::optional<std::wstring> picked;
  std::vector<std::wstring> licences;
  std::vector<int> exits;
  std::vector<std::string> started;
  // The real client start instead of the record.
  bool realStart = false;
  // The real folder chooser instead of picked.
  bool realPicker = false;

 protected:
  plat::ui::INT_PTR MessageBoxAnswer(plat::HWND owner, const std::wstring& text, const std::wstring& caption,
                                     int buttons, int icon) override;
  std::optional<std::wstring> PickFolder(const std::wstring& start) override;
  void OpenLicence(const std::wstring& address) override { licences.push_back(address); }
  void ExitNow(int code) override { exits.push_back(code); }
  void StartClient(const std::string& clientPath) override {
    if (realStart) COrvanemgrInstallDlg::StartClient(clientPath);
    else started.push_back(clientPath);
  }
};

// Runs Qt's loop until done() or a generous bound; false on time-out.
bool WaitFor(const std::function<bool()>& done);

// The staged installer skin of the program folder.
std::unique_ptr<plat::skin::Skin> OpenInstallSkin();

// A resource folder with the fake package and a version ini, for an engine.
std::string MakeResources(const support::TempDir& dir, const std::string& version = "2.1.0.5");

}  // namespace wizardtest
