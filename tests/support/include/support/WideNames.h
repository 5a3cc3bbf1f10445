// Names that a UTF-16 count and a wide-character count measure differently: characters
// beyond U+FFFF (emoji, CJK of plane 2) take two UTF-16 units, combining marks one unit of
// their own. The tests of every box that takes a name, a search or a message go through them.
#pragma once

#include <string>
#include <vector>

namespace support {

struct WideName {
  std::wstring name;
  std::wstring stem;  // what the rename box preselects of it as a file
};

inline const std::vector<WideName>& WideNames() {
  static const std::vector<WideName> names = {
      {L"\U0001F600.txt", L"\U0001F600"},
      {L"\U0001F600\U0001F600\U0001F600\U0001F600", L"\U0001F600\U0001F600\U0001F600\U0001F600"},
      {L"\U00020000\U0002A6A5 报告.txt", L"\U00020000\U0002A6A5 报告"},
      {L"e\u0301te\u0301 \U0001F44D\U0001F3FD.tar.gz", L"e\u0301te\u0301 \U0001F44D\U0001F3FD.tar"},
      {L"\U0001F4C1 相册 \U00020001", L"\U0001F4C1 相册 \U00020001"},
  };
  return names;
}

}  // namespace support
