#pragma once

#include <string>

class QWidget;

namespace support {

// Types text into the widget a character at a time: a key press and release for each,
// whose text is the whole character, a surrogate pair for one beyond U+FFFF, as a keyboard
// gives it (QTest's key clicks split such a character and take only Latin-1 keys).
void TypeText(QWidget* widget, const std::wstring& text);

}  // namespace support
