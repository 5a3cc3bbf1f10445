#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <locale>
#include <string>

#include "plat/LocalPath.h"
#include "support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Names with CJK, blanks, '%' and '_' reach the disk as UTF-8 and come back unchanged, in
// the "C" locale of a program started without LANG.
TEST(LocalPath, NonAsciiNamesRoundTripInTheCLocale) {
  std::setlocale(LC_ALL, "C");
  const std::locale previous = std::locale::global(std::locale::classic());
  support::TempDir dir;
  const std::wstring names[] = {L"旅行 照片_2024%夏", L"报告 草稿_100%.txt", L"plain.txt", L"ümlaut ß", L"😀 emoji"};
  for (const std::wstring& name : names) {
    const std::wstring wide = plat::FromUtf8(dir.Path()) + L"/" + name;
    const fs::path path = plat::ToFsPath(wide);
    EXPECT_EQ(path.native(), plat::ToUtf8(wide));
    support::WriteFile(plat::ToUtf8(wide), "x");
    std::error_code error;
    EXPECT_TRUE(fs::is_regular_file(path, error)) << plat::ToUtf8(name);
    EXPECT_EQ(plat::FromFsPath(path), wide);
    EXPECT_EQ(plat::FromFsPath(path.filename()), name);
  }
  std::locale::global(previous);
}

}  // namespace
