#pragma once

#include <QTest>
#include <QWidget>
#include <memory>
#include <string>

#include "DocWindowFakes.h"
#include "FileManager/MyDocumentDlg.h"
#include "mfcctrl/Skin/SkinRoutines.h"
#include "plat/skin/Skin.h"
#include "support/FakeWindowTimers.h"

namespace docwindow {

inline const std::wstring kRoot = L"00019700101000000001";

std::unique_ptr<plat::skin::Skin> OpenDocSkin();

// The host's main window with the page in it, as the main window places a module's view.
class ParentWindow final : public plat::ui::Window {
 public:
  plat::BOOL Make();
};

// The page over fakes of its view, host, cache and dialogs, in a parent window, with a
// manual clock for its timers.
class DocWindowTest : public drawntest::DrawnTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The page, created in the parent's client area and shown, as the host does.
  CMyDocumentDlg& Open(bool withView = true);
  plat::ui::RECT ViewRectInPage() const;
  plat::skin::DuiRect RectOf(DocCtrl which) const;
  // A real press and release on the page's form at a client point.
  void ClickAt(int x, int y) const;

  std::unique_ptr<plat::skin::Skin> skin;
  ParentWindow parent;
  FakeViewFactory views;
  FakeHost host;
  FakeCache cache;
  FakeDialogs dialogs;
  FakeBoxes boxes;
  FakeCatalog catalog;
  support::ManualClock clock;
  support::FakeWindowTimers timers{clock};
  FakeTransferHost transferHost{nullptr};
  ITransferWindowEngine* transferEngine = nullptr;  // set before Open
  std::unique_ptr<CMyDocumentDlg> dlg;
};

}  // namespace docwindow
