#pragma once

#include <QTranslator>

namespace plat::ui {

// The Chinese of the kind words Qt's file dialogs show in their type column for what is no
// file ("Folder", "Drive", "Unknown"): Qt's own Chinese catalogue lacks them. Answers no
// other text, so Qt's catalogue serves the rest.
class FileTypeTexts final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }
  QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                    int n = -1) const override;
};

}  // namespace plat::ui
