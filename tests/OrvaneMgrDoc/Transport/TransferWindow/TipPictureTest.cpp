#include <gtest/gtest.h>

#include <string>

#include "Transport/TransferWindow/TipPicture.h"
#include "plat/Text.h"
#include "support/TempHome.h"

// The key of a finished item: "folder" for folders, the extension with its dot, "unknown"
// for a name without one.
TEST(TipPictureTest, KeyOfTheItem) {
  struct Case {
    const wchar_t* name;
    bool isFolder;
    const wchar_t* key;
  };
  const Case cases[] = {
      {L"报告.pdf", false, L".pdf"}, {L"a.tar.gz", false, L".gz"}, {L"README", false, L"unknown"},
      {L"照片.jpg", true, L"folder"}, {L"", false, L"unknown"},      {L".bashrc", false, L".bashrc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.name));
    EXPECT_EQ(tippicture::Key(c.name, c.isFolder), c.key);
  }
}

// The picture file named by icons.ini's "PIC_CONFIG" under images/PICON, "unknown.png" for
// a key without an entry or without icons.ini; a value that is no plain file name gives
// no picture rather than one outside the picture folder.
TEST(TipPictureTest, PathFromIconsIni) {
  support::TempDir dir;
  support::TempDir bare;
  support::WriteFile(dir.File("icons.ini"),
                     "[PIC_CONFIG]\n.pdf=pdf.png\n.JPG=photo.png\nfolder=folder.png\n.evil=../../etc/x.png\n"
                     ".sub=a/b.png\n.dots=..\n.empty=\n");
  const std::wstring program = plat::FromUtf8(dir.Path());
  const std::wstring icons = program + L"/images/PICON/";
  struct Case {
    std::wstring programDir;
    const wchar_t* key;
    std::wstring path;
  };
  const Case cases[] = {
      {program, L".pdf", icons + L"pdf.png"},
      {program, L".jpg", icons + L"photo.png"},
      {program, L"folder", icons + L"folder.png"},
      {program, L".flac", icons + L"unknown.png"},
      {program, L".evil", L""},
      {program, L".sub", L""},
      {program, L".dots", L""},
      {program, L".empty", L""},
      {plat::FromUtf8(bare.Path()), L".pdf", plat::FromUtf8(bare.Path()) + L"/images/PICON/unknown.png"},
      {L"", L".pdf", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(plat::ToUtf8(c.key));
    EXPECT_EQ(tippicture::Path(c.programDir, c.key), c.path);
  }
}
