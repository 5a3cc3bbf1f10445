/*
 * Connects the feedback dialog to the application: the dialog asks through the host interface, and
 * the part answers from the application or passes the feedback to the file-manager module.
 */
#include "FeedbackPart.h"

#include "App/COrvaneMgrApp.h"
#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/IModule.h"

namespace {

constexpr int kFeedbackCode = 1200;

}  // namespace

void CFeedbackPart::Show() {
  // A failure is only logged; the caller learns nothing of it.
  if (!dlg_.ShowDialog()) MGR_LOG(CLog::kError, L"CFeedbackPart::Show", L"feedback dialog not shown");
}

plat::skin::Skin* CFeedbackPart::SkinObject() { return app_.SkinObject(); }

void CFeedbackPart::SetAppIcon(plat::HWND window) { app_.SetAppIcon(window); }

plat::HWND CFeedbackPart::MainWindow() { return app_.MainWindow(); }

void CFeedbackPart::CloseTrayMenu() { app_.HideTrayMenu(); }

void CFeedbackPart::MessageBox(const std::wstring& text, const std::wstring& caption, unsigned buttons,
                               unsigned icon) {
  UMessageBox(dlg_.GetSafeHwnd(), text.c_str(), caption.c_str(), buttons, icon, 0, 0, nullptr, nullptr);
}

bool CFeedbackPart::SendFeedback(const FeedbackRequest& request) {
  // Looked up at each sending; without the module the dialog gets false, the same answer as for a
  // Notify that returns 0.
  IModule* doc = app_.Host().Module(kSlotDoc);
  if (doc == nullptr) return false;
  return doc->Notify(kFeedbackCode, reinterpret_cast<plat::WPARAM>(&request), 0) != 0;
}
