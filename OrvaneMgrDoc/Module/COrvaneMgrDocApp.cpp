/*
 * Provides the module's single application object, which fills the error-text maps on construction
 * and passes error-box requests on to UMessageBox.
 */
#include "Module/COrvaneMgrDocApp.h"

#include "ErrorTexts/ModuleErrorTexts.h"
#include "OrvaneMsgBox.h"

COrvaneMgrDocApp::COrvaneMgrDocApp() {
  InitErrorTextMaps();
}

COrvaneMgrDocApp::~COrvaneMgrDocApp() {
  m_hSkin = nullptr;
  m_pHost = nullptr;
}

int COrvaneMgrDocApp::ShowMessageBox(const ErrorBoxRequest& r) {
  return UMessageBox(r.parent, r.text.c_str(), r.caption.c_str(), r.buttonFlags, r.iconFlags, 0, r.autoCloseMs,
                     r.checkText.c_str(), nullptr);
}

COrvaneMgrDocApp& DocApp() {
  // Constructed on the first call; later calls return the same object.
  static COrvaneMgrDocApp app;
  return app;
}
