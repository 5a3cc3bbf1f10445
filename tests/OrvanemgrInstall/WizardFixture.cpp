/*
 * Drives the install wizard from inside its own modal loop, in place of a user. A test queues its
 * answers, then calls RunWith, whose callback clicks, types and reads controls by name while the
 * dialog runs. Boxes raised meanwhile are recorded and answered from the queue, so the test can
 * check them once RunWith returns. The free functions at the end prepare the skin and package that
 * a wizard needs.
 */
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <filesystem>

#include "Contract/SetupContract.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "plat/ui/Screenshot.h"
#include "plat/ui/WindowApi.h"
#include "support/ProgramRun.h"
#include "support/UiPump.h"

using namespace plat::skin;

namespace wizardtest {

namespace {

constexpr int kBoundMs = 60000;

// The getters take no element id and act on the element selected last, so use the result before
// picking another on the same control.
IDUIControlBase* Pick(CtrlBase* control) {
  control->ctrl->SelectElement(control->id);
  return control->ctrl;
}

}  // namespace

plat::ui::INT_PTR TestWizard::RunWith(const std::function<void()>& during) {
  QObject guard;  // a run that ends before the timer fires drops it
  // A zero timeout fires only once an event loop runs, so it is queued before DoModal blocks.
  QTimer::singleShot(0, &guard, [during] { during(); });
  return DoModal();
}

void TestWizard::Click(const std::wstring& name) {
  CtrlBase* control = Control(name);
  ASSERT_NE(control, nullptr) << plat::ToUtf8(name);
  const DuiRect r = Pick(control)->GetRect();
  const QPoint point((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  QWidget* host = Widget();
  // childAt gives null where no child widget covers the point; the host then takes the click.
  // mapFrom converts to the target's coordinates: host point (140,120) in a child at (20,100)
  // becomes (120,20).
  QWidget* target = host->childAt(point);
  if (target == nullptr) target = host;
  QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(host, point));
}

std::wstring TestWizard::Text(const std::wstring& name) {
  CtrlBase* control = Control(name);
  return control != nullptr ? Pick(control)->GetEditText() : L"(missing)";
}

bool TestWizard::IsShown(const std::wstring& name) {
  CtrlBase* control = Control(name);
  return control != nullptr && Pick(control)->IsVisible() == DUI_TRUE;
}

bool TestWizard::IsEnabled(const std::wstring& name) {
  CtrlBase* control = Control(name);
  return control != nullptr && Pick(control)->IsEnabled() == DUI_TRUE;
}

void TestWizard::SetFolderBox(const std::wstring& text) { Pick(Control(L"DirEditCtrl"))->SetEditText(text); }

void TestWizard::Screenshot(const std::string& name) {
  plat::ui::SaveWindowPng(GetSafeHwnd(), plat::ui::ScreenshotDir() + "/" + name + ".png");
}

void TestWizard::Key(int qtKey, bool alt) {
  QTest::keyClick(Widget(), static_cast<Qt::Key>(qtKey), alt ? Qt::AltModifier : Qt::NoModifier);
}

plat::ui::INT_PTR TestWizard::MessageBoxAnswer(plat::HWND owner, const std::wstring& text, const std::wstring& caption,
                                               int buttons, int icon) {
  // Recorded before the queue is read, so unanswered boxes count too. With {IDCANCEL, IDOK}
  // queued, the first box is cancelled and later ones get IDOK.
  boxes.push_back({text, caption, buttons, icon, owner != nullptr});
  if (answers.empty()) return plat::ui::IDOK;
  const int answer = answers.front();
  answers.pop_front();
  return answer;
}

std::optional<std::wstring> TestWizard::PickFolder(const std::wstring& start) {
  return realPicker ? COrvanemgrInstallDlg::PickFolder(start) : picked;
}

bool WaitFor(const std::function<bool()>& done) { return support::PumpUntil(done, kBoundMs); }

std::unique_ptr<Skin> OpenInstallSkin() {
  const std::string folder = plat::JoinPath(plat::ProgramDir(), "InstallSkin");
  return Skin::Open(folder + "/InstallSkin.dui", folder + "/Default.skn");
}

std::string MakeResources(const support::TempDir& dir, const std::string& version) {
  // Overwriting lets the same folder be prepared twice; without it copy_file throws on an existing
  // target.
  std::filesystem::copy_file(support::ProgramFile("fake_setup_package"), dir.File(setupcontract::kPackageProgram),
                             std::filesystem::copy_options::overwrite_existing);
  support::WriteFile(dir.File(setupcontract::kVersionIni), "[Setup]\nVersion=" + version + "\n");
  return dir.Path();
}

}  // namespace wizardtest
