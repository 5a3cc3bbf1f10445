/*
 * Puts a Qt text widget inside an edit child window and translates between the two. Create makes
 * both and wires the widget's callbacks to messages for parent_ and view_; the text, selection and
 * layout calls go the other way, through edit_. That pointer is null before Create and again after
 * OnDestroy, and in those states these calls do nothing or give an empty result.
 */
#include "mfcctrl/Tips/CXEdit.h"

#include <QFrame>
#include <QTextCursor>
#include <QTextOption>

#include "mfcctrl/Tips/XEditWidget.h"
#include "plat/Utf16Units.h"
#include "plat/msg/Messaging.h"
#include "plat/ui/UiMessages.h"
#include "plat/ui/WindowApi.h"
#include "plat/ui/WindowStyles.h"

using namespace plat::ui;

namespace {

constexpr plat::DWORD kEditStyleBits = 0xFFFF;

}  // namespace

CXEdit::CXEdit() = default;

CXEdit::~CXEdit() { DestroyWindow(); }

plat::BOOL CXEdit::Create(plat::DWORD style, const RECT& rect, plat::HWND parent, plat::UINT id) {
  // The low sixteen bits carry the edit's own styles, which mean nothing to a plain window;
  // ES_CENTER is taken from the unmasked style further down.
  if (!CreateEx(0, L"Edit", L"", style & ~kEditStyleBits, rect, parent)) return plat::FALSE;
  parent_ = view_ = parent;
  id_ = id;
  // The callbacks read view_ when they run, so a later SetNotifyWindow redirects both the refusals
  // and the focus on Enter. EN_CHANGE and EN_KILLFOCUS keep going to parent_.
  XEditWidget::Callbacks callbacks{
      [this](int count) { RefuseChars(count); },
      [this] { SetFocus(view_); },
      [this] { Notify(EN_CHANGE); },
      [this] { Notify(EN_KILLFOCUS); },
  };
  edit_ = new XEditWidget(Widget(), std::move(callbacks));
  edit_->setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
  edit_->setGeometry(0, 0, Width(rect), Height(rect));
  edit_->show();
  Widget()->setFocusProxy(edit_);
  SetCenter(style & ES_CENTER);
  return plat::TRUE;
}

void CXEdit::SetFont(const Font& font) {
  if (edit_) edit_->setFont(font.ToQFont());
}

void CXEdit::SetLimitText(int limit) {
  limit_ = limit;
  if (edit_) edit_->SetLimit(limit);
}

std::wstring CXEdit::GetText() const { return edit_ ? edit_->toPlainText().toStdWString() : std::wstring(); }

void CXEdit::SetText(const std::wstring& text) {
  if (edit_) edit_->SetTextQuietly(QString::fromStdWString(text));
}

// The characters of the wide text become the widget's UTF-16 positions.
void CXEdit::SetSel(int start, int end) {
  if (!edit_) return;
  const std::wstring text = GetText();
  // Where wchar_t has 32 bits, a character beyond U+FFFF is one index here but two positions in
  // the widget: the index 1 just after such a character becomes position 2. A negative start
  // counts as 0.
  auto position = [&](int index) { return static_cast<int>(plat::Utf16Position(text, std::max(index, 0))); };
  const int length = position(static_cast<int>(text.size()));
  QTextCursor cursor = edit_->textCursor();
  // The first call sets the anchor at the start; the second keeps it and moves only the caret.
  cursor.setPosition(position(start));
  cursor.setPosition(end < 0 ? length : position(end), QTextCursor::KeepAnchor);
  edit_->setTextCursor(cursor);
}

std::wstring CXEdit::GetSelText() const {
  return edit_ ? edit_->textCursor().selectedText().toStdWString() : std::wstring();
}

void CXEdit::ScrollCaret() {
  if (edit_) edit_->ensureCursorVisible();
}

void CXEdit::SetCenter(bool centre) {
  if (!edit_) return;
  QTextOption option = edit_->document()->defaultTextOption();
  option.setAlignment(centre ? Qt::AlignHCenter : Qt::AlignLeft);
  edit_->document()->setDefaultTextOption(option);
}

int CXEdit::GetLineCount() const { return edit_ ? edit_->LineCount() : 0; }

plat::LRESULT CXEdit::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  if (message == WM_PASTE && edit_) {
    edit_->paste();
    return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}

void CXEdit::OnSize(plat::UINT type, int cx, int cy) {
  if (edit_) edit_->setGeometry(0, 0, cx, cy);
  Window::OnSize(type, cx, cy);
}

// The widget goes later than the window and may still lose the focus: it reports no more.
void CXEdit::OnDestroy() {
  if (edit_) edit_->Detach();
  // Cleared before the base class runs, so a call arriving from there finds no widget.
  edit_ = nullptr;
  Window::OnDestroy();
}

void CXEdit::Notify(plat::UINT code) {
  // Sent, not posted: the parent has handled the notification before the widget's callback
  // returns.
  plat::SendMessage(parent_, plat::WM_COMMAND, MAKEWPARAM(static_cast<int>(id_), static_cast<int>(code)),
                    reinterpret_cast<plat::LPARAM>(GetSafeHwnd()));
}

void CXEdit::RefuseChars(int count) {
  // Posted, so the view handles the refusal only after the key or paste has been dealt with.
  for (int i = 0; i < count; ++i) plat::PostMessage(view_, WM_XEDIT_FORBIDDEN_CHAR, 0, 0);
}
