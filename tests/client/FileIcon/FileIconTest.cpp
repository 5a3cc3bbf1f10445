#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>
#include <cstdio>
#include <string>
#include <utility>

#include "FileIcon/CFileIconCache.h"
#include "FileIcon/CFileIconManager.h"
#include "FileIcon/IconMaps.h"
#include "plat/Folders.h"
#include "plat/Text.h"
#include "support/TempHome.h"

namespace {

std::wstring W(const std::string& s) { return plat::FromUtf8(s); }

// A program folder with an icons.ini and one-pixel pictures whose colour names them.
class IconFolder {
 public:
  IconFolder() { Ini("[PIC_CONFIG]\n.pdf=pdf.png\nfolder=folder.png\nPhoneVideo=video.png\nunknown=unknown.png\n"); }

  void Ini(const std::string& text) const { support::WriteFile(dir_.File("icons.ini"), text); }
  // Writes images/<folder>/<file> as one pixel of colour (straight alpha).
  void Picture(const std::string& folder, const std::string& file, QColor colour,
               QImage::Format format = QImage::Format_ARGB32) const {
    const std::string sub = dir_.Path() + "/images/" + folder;
    ASSERT_EQ(plat::MakeDirs(sub), 0);
    QImage image(1, 1, format);
    image.setPixelColor(0, 0, colour);
    ASSERT_TRUE(image.save(QString::fromStdString(sub + "/" + file), "PNG"));
  }
  void Remove(const std::string& relative) const { std::remove(dir_.File("images/" + relative).c_str()); }
  std::wstring Dir() const { return W(dir_.Path()); }
  std::wstring Path(const std::string& relative) const { return W(dir_.File(relative)); }

 private:
  support::TempDir dir_;
};

// The premultiplied pixel the cache holds.
QRgb Raw(const plat::ui::Image* image) { return image->Pixels().pixel(0, 0); }

struct KeyCase {
  const char* name;
  const wchar_t* catalogId;
  bool isFile;
  const wchar_t* fileName;
  const wchar_t* key;
};

// Files are keyed by their last extension in lower case (".null" without one); folders by
// the phone backup folders their id contains, else "folder".
TEST(FileIconKey, ChoosesTheKey) {
  const KeyCase cases[] = {
      {"upper-case extension", L"x", true, L"Report.PDF", L".pdf"},
      {"no extension", L"x", true, L"README", L".null"},
      {"last extension", L"x", true, L"backup.tar.GZ", L".gz"},
      {"a file in a phone folder is still a file", L"00019700101000000044", true, L"a.jpg", L".jpg"},
      {"phone videos", L"100019700101000000044x", false, L"Videos", L"PhoneVideo"},
      {"phone pictures", L"00019700101000000043", false, L"Pictures", L"PhonePic"},
      {"other folder", L"00019700101000000001", false, L"My.Folder", L"folder"},
  };
  for (const auto& c : cases) EXPECT_EQ(IconKey(c.catalogId, c.isFile, c.fileName), c.key) << c.name;
}

// Each PIC_CONFIG entry names one file looked up in the three icon folders; the manager
// keeps the paths of its named pictures and of its three own pictures, and loads nothing.
TEST(FileIconManager, ResolvesPathsFromIconsIni) {
  IconFolder folder;
  const CFileIconManager manager(folder.Dir());
  const IconMaps& maps = manager.Maps();
  EXPECT_EQ(maps.large.size(), 4u);
  EXPECT_EQ(maps.large.at(L".pdf").path, folder.Path("images/LICON/pdf.png"));
  EXPECT_EQ(maps.small.at(L".pdf").path, folder.Path("images/SICON/pdf.png"));
  EXPECT_EQ(maps.third.at(L"folder").path, folder.Path("images/PICON/folder.png"));
  EXPECT_TRUE(maps.large.at(L".pdf").image.IsNull());
  EXPECT_EQ(manager.GetDetailMouseOnPath(), folder.Path("images/MyDocImg/DetailMouseOn.png"));
  EXPECT_EQ(manager.GetDetailMouseSelectedPath(), folder.Path("images/MyDocImg/DetailMouseSelected.png"));
  EXPECT_EQ(manager.GetTreeBgPath(), folder.Path("images/ShareImg/TreeBg.png"));
  EXPECT_EQ(maps.named.count(L"Pause_o"), 0u);  // the cache's picture only
  EXPECT_EQ(maps.named.at(L"IconNew").path, folder.Path("images/MyDocImg/IconNew.png"));

  const CFileIconManager nowhere(L"");
  EXPECT_TRUE(nowhere.Maps().large.empty());
  EXPECT_TRUE(nowhere.GetTreeBgPath().empty());
}

class FileIconCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.Picture("LICON", "pdf.png", QColor(200, 0, 0));
    folder.Picture("LICON", "folder.png", QColor(0, 200, 0));
    folder.Picture("LICON", "video.png", QColor(0, 0, 200));
    folder.Picture("LICON", "unknown.png", QColor(9, 9, 9));
    folder.Picture("SICON", "pdf.png", QColor(100, 0, 0));
    folder.Picture("MyDocImg", "Pause_o.png", QColor(1, 2, 3));
    cache.LoadFrom(folder.Dir());
  }

  IconFolder folder;
  CFileIconCache cache;
};

// Icons come from their own map; a key without an entry gets the "unknown" icon.
TEST_F(FileIconCacheTest, PicksTheIconOfTheKey) {
  EXPECT_EQ(Raw(cache.GetLargeIcon(L"", true, L"Report.PDF")), qRgb(200, 0, 0));
  EXPECT_EQ(Raw(cache.GetSmallIcon(L"", true, L"Report.PDF")), qRgb(100, 0, 0));
  EXPECT_EQ(Raw(cache.GetLargeIcon(L"00019700101000000044", false, L"v")), qRgb(0, 0, 200));
  EXPECT_EQ(Raw(cache.GetLargeIcon(L"00019700101000000001", false, L"f")), qRgb(0, 200, 0));
  plat::ui::Image* unknown = cache.GetLargeIcon(L"", true, L"notes.xyz");
  EXPECT_EQ(Raw(unknown), qRgb(9, 9, 9));
  EXPECT_EQ(cache.GetLargeIcon(L"", true, L"README"), unknown);
}

// A second request answers the same object without reading the file again.
TEST_F(FileIconCacheTest, KeepsALoadedIcon) {
  plat::ui::Image* first = cache.GetLargeIcon(L"", true, L"a.pdf");
  ASSERT_FALSE(first->IsNull());
  folder.Remove("LICON/pdf.png");
  plat::ui::Image* second = cache.GetLargeIcon(L"", true, L"b.PDF");
  EXPECT_EQ(second, first);
  EXPECT_EQ(Raw(second), qRgb(200, 0, 0));
}

// A picture that cannot be loaded leaves an empty image that a later request loads.
TEST_F(FileIconCacheTest, RetriesAFailedLoad) {
  plat::ui::Image* icon = cache.GetSmallIcon(L"", false, L"folder");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsNull());
  folder.Picture("SICON", "folder.png", QColor(0, 50, 0));
  EXPECT_EQ(cache.GetSmallIcon(L"", false, L"folder"), icon);
  EXPECT_EQ(Raw(icon), qRgb(0, 50, 0));
}

// With neither the key nor "unknown" in PIC_CONFIG the answer is an empty image, and the
// map gains an empty "unknown" entry that answers every such key.
TEST(FileIconCache, MissingUnknownGivesAnEmptyImage) {
  IconFolder folder;
  folder.Ini("[PIC_CONFIG]\n.pdf=pdf.png\n");
  CFileIconCache cache;
  cache.LoadFrom(folder.Dir());
  plat::ui::Image* icon = cache.GetLargeIcon(L"", true, L"a.doc");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->IsNull());
  EXPECT_EQ(cache.GetLargeIcon(L"", false, L"folder"), icon);
}

// Pictures with alpha are held premultiplied (colour x alpha / 255); opaque ones as drawn.
TEST_F(FileIconCacheTest, HoldsPremultipliedBitmaps) {
  folder.Picture("MyDocImg", "IconNew.png", QColor(200, 100, 50, 128));
  folder.Picture("MyDocImg", "IconMouseOn.png", QColor(200, 100, 50), QImage::Format_RGB32);
  const QImage& translucent = cache.GetNamedImage(L"IconNew")->Pixels();
  EXPECT_EQ(translucent.format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(translucent.pixel(0, 0), qRgba(100, 50, 25, 128));
  EXPECT_EQ(Raw(cache.GetNamedImage(L"IconMouseOn")), qRgb(200, 100, 50));
}

// Named pictures outside the cache's table answer null, also those only the manager
// names; a name of the table answers its picture.
TEST_F(FileIconCacheTest, NamedImages) {
  EXPECT_EQ(Raw(cache.GetNamedImage(L"Pause_o")), qRgb(1, 2, 3));
  EXPECT_EQ(cache.GetNamedImage(L"NoSuchPicture"), nullptr);
  EXPECT_EQ(cache.GetNamedImage(L"TreeBg"), nullptr);
  EXPECT_NE(cache.GetNamedImage(L"ShareReprotIcon"), nullptr);
}

// The program folder the build laid out: icons.ini names the common types, and every
// icon it names and every named picture of both columns is drawn, at the size its folder's
// painter expects (icon folders) or at all (named pictures).
TEST(ShippedIcons, EveryPictureNamedIsDrawn) {
  const std::wstring program = W(plat::ProgramDir());
  IconMaps maps;
  LoadIconMaps(program, NamedPictures::kManager, maps);
  LoadIconMaps(program, NamedPictures::kCache, maps);
  for (const wchar_t* key : {L"folder", L"PhoneVideo", L"PhonePic", L".null", L"unknown", L".txt", L".jpg", L".mp3",
                             L".mp4", L".docx", L".xlsx", L".pptx", L".pdf", L".zip"}) {
    EXPECT_EQ(maps.large.count(key), 1u) << plat::ToUtf8(key);
  }
  EXPECT_NE(maps.large.at(L"folder").path, maps.large.at(L".txt").path);
  EXPECT_NE(maps.large.at(L"folder").path, maps.large.at(L"PhonePic").path);
  const std::pair<IconMaps::Map*, int> iconMaps[] = {{&maps.large, 64}, {&maps.small, 20}, {&maps.third, 48}};
  for (auto [map, side] : iconMaps) {
    for (auto& [key, entry] : *map) {
      const plat::ui::Image* image = entry.Loaded();
      EXPECT_EQ(image->GetWidth(), static_cast<unsigned>(side)) << plat::ToUtf8(entry.path);
      EXPECT_EQ(image->GetHeight(), static_cast<unsigned>(side)) << plat::ToUtf8(entry.path);
    }
  }
  EXPECT_GT(maps.named.size(), 30u);
  for (auto& [name, entry] : maps.named) EXPECT_FALSE(entry.Loaded()->IsNull()) << plat::ToUtf8(entry.path);
}

}  // namespace
