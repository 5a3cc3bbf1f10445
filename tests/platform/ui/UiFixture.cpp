/*
 * Creates popup windows for tests and drains Qt's events after each test.
 */
#include "UiFixture.h"

#include <QCoreApplication>

namespace uitest {

BOOL MakePopup(Window& window, DWORD exStyle, RECT rect, HWND parent) {
  return window.CreateEx(exStyle, L"ProbeWindow", L"probe", WS_POPUP, rect, parent);
}

void UiTest::TearDown() {
  QCoreApplication::processEvents();
  // Outside a running event loop, processEvents() leaves deferred deletes queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace uitest
