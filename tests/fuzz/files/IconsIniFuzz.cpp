// The side-bar categories of icons.ini as the program folder may hold it: the file loaded,
// then the category of a few names, among them every extension the file lists. A category
// is 0 to 4.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "Cache/Db/LoadConfiger.h"
#include "FuzzTemp.h"
#include "plat/Text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzztemp::UseHome("icons_ini");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzztemp::Write("icons.ini", data, size);
  const LoadConfiger configer(plat::FromUtf8(path));
  for (const wchar_t* name : {L"a.mp4", L"B.MP3", L"c.jpg", L"d.doc", L"noext", L".", L"x.", L"y.\u00c9"}) {
    const int style = configer.GetFileStyle(name);
    if (style < 0 || style > 4) std::abort();
  }
  return 0;
}
