/*
 * Translates a few fixed words of a single Qt context by exact comparison.
 */
#include "FileTypeTexts.h"

#include <cstring>

namespace plat::ui {

namespace {

struct KindText {
  const char* source;
  const char16_t* chinese;
};

constexpr KindText kKinds[] = {{"Folder", u"文件夹"}, {"Drive", u"驱动器"}, {"Unknown", u"未知"}};

}  // namespace

QString FileTypeTexts::translate(const char* context, const char* sourceText, const char*, int) const {
  if (context == nullptr || sourceText == nullptr || std::strcmp(context, "QAbstractFileIconProvider") != 0) {
    // A null string means "no translation here", on which Qt asks the next installed translator;
    // an untranslated word must therefore not be returned as it came.
    return QString();
  }
  for (const KindText& kind : kKinds) {
    if (std::strcmp(sourceText, kind.source) == 0) return QString::fromUtf16(kind.chinese);
  }
  return QString();
}

}  // namespace plat::ui
