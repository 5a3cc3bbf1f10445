#include <gtest/gtest.h>

#include <string>

#include "DrawnTestSupport.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/FileSystem.h"
#include "plat/Text.h"
#include "support/ManualClock.h"
#include "support/TempHome.h"

namespace {

using plat::ui::RGB;

class ImageCacheTest : public drawntest::DrawnTest {
 protected:
  std::wstring Folder() const { return plat::FromUtf8(dir.Path()); }
  std::wstring Thumb(const std::string& id) const { return plat::FromUtf8(dir.File(id + ".jpg")); }
  void WritePicture(const std::string& id, int w, int h) { drawntest::WriteSolidImage(dir.File(id + ".jpg"), w, h, RGB(0, 0, 255)); }
  void WriteBroken(const std::string& id) { support::WriteFile(dir.File(id + ".jpg"), "no picture"); }

  support::TempDir dir;
  support::ManualClock clock;
  CImageCache cache{clock};
};

// Entries decode on first request to fit 70 x 76 and are then served from memory; a
// re-registration replaces the entry and decodes the new path; a key never registered is
// null; removal and clearing drop entries.
TEST_F(ImageCacheTest, RegisterDecodeReplace) {
  EXPECT_EQ(cache.GetImage(L"never"), nullptr);
  WritePicture("a", 140, 100);
  WritePicture("b", 30, 20);
  cache.AddImage(L"k", Thumb("a"));
  CImage* first = cache.GetImage(L"k");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetWidth(), 70);
  EXPECT_EQ(first->GetHeight(), 50);
  ASSERT_TRUE(plat::RemoveFile(dir.File("a.jpg")) == plat::ERROR_SUCCESS);
  EXPECT_EQ(cache.GetImage(L"k"), first);

  cache.AddImage(L"k", Thumb("b"));
  CImage* second = cache.GetImage(L"k");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetWidth(), 30);

  cache.RemoveImage(L"k");
  EXPECT_EQ(cache.GetImage(L"k"), nullptr);
  cache.AddImage(L"k", Thumb("b"));
  cache.AddImage(L"j", Thumb("b"));
  cache.Clear();
  EXPECT_EQ(cache.GetImage(L"k"), nullptr);
  EXPECT_EQ(cache.GetImage(L"j"), nullptr);
}

// A file that is no picture gives null and keeps its entry; it is not decoded again for
// 5 s, then it is, and a good file in its place decodes.
TEST_F(ImageCacheTest, UndecodableBacksOff) {
  WriteBroken("x");
  cache.AddImage(L"x", Thumb("x"));
  EXPECT_EQ(cache.GetImage(L"x"), nullptr);
  WritePicture("x", 10, 10);
  clock.Advance(4999);
  EXPECT_EQ(cache.GetImage(L"x"), nullptr);
  clock.Advance(1);
  ASSERT_NE(cache.GetImage(L"x"), nullptr);
}

// The painter's lookup: a missing file asks for a request; a file present decodes; an
// undecodable one is deleted and its id backs off (no disk, no request) for 5 s, then 10 s
// after the next failure; a fresh registration is tried at once; removal forgets.
TEST_F(ImageCacheTest, FindThumbnailDoesNotLoop) {
  EXPECT_TRUE(cache.FindThumbnail(L"x", Folder()).request);
  WritePicture("good", 140, 100);
  const auto good = cache.FindThumbnail(L"good", Folder());
  ASSERT_NE(good.bitmap, nullptr);
  EXPECT_FALSE(good.request);
  EXPECT_EQ(good.bitmap->GetWidth(), 70);

  WriteBroken("x");
  auto found = cache.FindThumbnail(L"x", Folder());
  EXPECT_EQ(found.bitmap, nullptr);
  EXPECT_FALSE(found.request);
  EXPECT_FALSE(plat::FileExists(dir.File("x.jpg")));
  clock.Advance(4999);
  EXPECT_FALSE(cache.FindThumbnail(L"x", Folder()).request);
  clock.Advance(1);
  EXPECT_TRUE(cache.FindThumbnail(L"x", Folder()).request);

  // The thumbnail arrives again, still broken: tried at once, then twice the wait.
  WriteBroken("x");
  cache.AddImage(L"x", Thumb("x"));
  found = cache.FindThumbnail(L"x", Folder());
  EXPECT_FALSE(found.request);
  EXPECT_FALSE(plat::FileExists(dir.File("x.jpg")));
  clock.Advance(9999);
  EXPECT_FALSE(cache.FindThumbnail(L"x", Folder()).request);
  cache.Clear();
  EXPECT_FALSE(cache.FindThumbnail(L"x", Folder()).request);
  clock.Advance(1);
  EXPECT_TRUE(cache.FindThumbnail(L"x", Folder()).request);

  // It arrives good this time.
  WriteBroken("y");
  cache.FindThumbnail(L"y", Folder());
  WritePicture("y", 20, 20);
  cache.AddImage(L"y", Thumb("y"));
  EXPECT_NE(cache.FindThumbnail(L"y", Folder()).bitmap, nullptr);

  WriteBroken("z");
  cache.FindThumbnail(L"z", Folder());
  cache.RemoveImage(L"z");
  EXPECT_TRUE(cache.FindThumbnail(L"z", Folder()).request);
}

// Ids outside [0-9A-Za-z_-] (or longer than 63) are neither looked up on disk, deleted nor
// requested, so no id reaches a file outside the thumbnail folder.
TEST_F(ImageCacheTest, UnsafeIdsNeverTouchFiles) {
  support::TempDir outside;
  support::WriteFile(outside.File("victim.jpg"), "no picture");
  const std::string escape = "../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/victim";
  for (const std::string& id : {escape, std::string(""), std::string("a.b"), std::string("a b"), std::string(64, 'a')}) {
    const auto found = cache.FindThumbnail(plat::FromUtf8(id), Folder());
    EXPECT_EQ(found.bitmap, nullptr) << id;
    EXPECT_FALSE(found.request) << id;
  }
  EXPECT_TRUE(plat::FileExists(outside.File("victim.jpg")));
  EXPECT_TRUE(cache.FindThumbnail(std::wstring(63, L'a'), Folder()).request);
  EXPECT_FALSE(cache.FindThumbnail(L"a", L"").request);
}

}  // namespace
