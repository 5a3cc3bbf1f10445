#pragma once

#include "EditBinding.h"

class QLineEdit;

namespace plat::skin {

// A one-line edit over QLineEdit: password echo, length limit, Enter reported on request.
class LineEditBinding final : public EditBinding {
 public:
  LineEditBinding(QWidget* surface, const EditOptions& options, const Style& style, EditNotify notify);

  std::wstring Text() const override;
  void SetText(const std::wstring& text) override;
  void SetTip(const std::wstring& tip) override;
  void SetReadOnly(bool readOnly) override;

 protected:
  bool RefusesKey(QEvent* event) const override;
  // A password's text is never copied or cut.
  bool CanDo(EditAction action) const override;
  void Do(EditAction action) override;

 private:
  QLineEdit* Edit() const;
};

}  // namespace plat::skin
