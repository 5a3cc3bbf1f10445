#pragma once

#include "EditBinding.h"

class QPlainTextEdit;

namespace plat::skin {

// A multi-line edit over QPlainTextEdit; words wrap, the widget scrolls.
class TextEditBinding final : public EditBinding {
 public:
  TextEditBinding(QWidget* surface, const Style& style, EditNotify notify);

  std::wstring Text() const override;
  void SetText(const std::wstring& text) override;
  void SetTip(const std::wstring& tip) override;
  void SetReadOnly(bool readOnly) override;

 protected:
  bool CanDo(EditAction action) const override;
  void Do(EditAction action) override;

 private:
  QPlainTextEdit* Edit() const;
  bool setting_ = false;
};

}  // namespace plat::skin
