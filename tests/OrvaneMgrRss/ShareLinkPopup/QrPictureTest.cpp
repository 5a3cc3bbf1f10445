#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "QrCode/CQRCodeEncoder.h"
#include "QrCode/QrBitmap.h"
#include "ShareLinkPopup/QrPicture.h"
#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

std::string ReadBack(const std::string& path) {
  const auto read = support::RunProgram({"zbarimg", "--quiet", "--raw", "-Sbinary", path});
  EXPECT_EQ(read.exitCode, 0) << "zbarimg (zbar-tools, scripts/deps) could not read " << path;
  return read.output;
}

}  // namespace

// The picture of a link is the encoder's bitmap in the runtime folder and reads back, byte
// for byte, to the link's UTF-8: portal links with and without a folder, CJK, a long link.
TEST(QrPictureTest, PictureReadsBackToTheLink) {
  support::TempHome home;
  const std::string path = sharelink::QrPicturePath();
  EXPECT_EQ(path, plat::RuntimeDir() + "/WeChatImage.bmp");
  const std::wstring links[] = {
      L"http://pub.orvane.example:7070/portal/pub/k7Q",
      L"http://pub.orvane.example:7070/portal/pub/k7Q?path=F0009",
      L"http://pub.orvane.example:7070/portal/pub/%E8%AF%BB?path=%E6%96%87%20%E4%BB%B6",
      L"http://pub.orvane.example:7070/portal/pub/读书会?path=第一期",
      L"http://pub.orvane.example:7070/portal/pub/" + std::wstring(300, L'x') + L"?path=00019700101000000123",
  };
  for (const std::wstring& link : links) {
    ASSERT_EQ(sharelink::WriteQrPicture(link, path), sharelink::kQrPictureWritten) << plat::ToUtf8(link);
    EXPECT_EQ(ReadBack(path), plat::ToUtf8(link));
    std::string bytes;
    ASSERT_EQ(plat::ReadWholeFile(path, &bytes), plat::ERROR_SUCCESS);
    auto encoder = std::make_unique<CQRCodeEncoder>();
    ASSERT_TRUE(encoder->Encode(plat::ToUtf8(link).c_str()));
    EXPECT_EQ(bytes, qr::QrBitmapFile(*encoder));
  }
}

// The picture of a share link is the user's alone, whatever the umask: 0600.
TEST(QrPictureTest, PictureIsPrivate) {
  support::TempHome home;
  const mode_t oldMask = ::umask(022);
  const std::string path = sharelink::QrPicturePath();
  ASSERT_EQ(sharelink::WriteQrPicture(L"http://pub.orvane.example:7070/portal/pub/k7Q", path),
            sharelink::kQrPictureWritten);
  ::umask(oldMask);
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// No symbol (an empty link, one too long for any version) or no file written: nothing is
// left at the path, an older picture included, and the result says why.
TEST(QrPictureTest, FailuresLeaveNoPicture) {
  support::TempHome home;
  const std::string path = home.File("WeChatImage.bmp");
  const struct {
    std::wstring link;
    std::string path;
    sharelink::QrPictureResult result;
  } cases[] = {
      {L"", path, sharelink::kQrPictureNoSymbol},
      {std::wstring(2954, L'z'), path, sharelink::kQrPictureNoSymbol},
      {L"http://x.test/a", home.File("missing-folder/WeChatImage.bmp"), sharelink::kQrPictureNotWritten},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(plat::AtomicWriteFile(path, "old picture"), plat::ERROR_SUCCESS);
    EXPECT_EQ(sharelink::WriteQrPicture(c.link, c.path), c.result) << c.link.size();
    EXPECT_FALSE(plat::FileExists(c.path));
  }
}
