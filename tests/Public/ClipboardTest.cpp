#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "Untils/Clipboard.h"

namespace {

struct ClipboardCase {
  const char* name;
  QList<QUrl> urls;
  const char* format;  // an effect format, or null
  QByteArray effect;
  int check;
  const wchar_t* first;
  int dropEffect;
};

QByteArray Effect(quint32 value) {
  QByteArray bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// The file list and its cut or copy mark, as the views read them: only local files count,
// the first one is answered; without a mark or with copy the effect is 1, a cut gives 0;
// copy wins over move when both bits are set.
TEST(Clipboard, FileListAndDropEffect) {
  const QUrl a = QUrl::fromLocalFile("/tmp/a b.txt");
  const QUrl b = QUrl::fromLocalFile("/tmp/b");
  const QUrl web("https://example.org/x");
  const char* windows = "application/x-qt-windows-mime;value=\"Preferred DropEffect\"";
  const ClipboardCase cases[] = {
      {"empty", {}, nullptr, {}, 0, L"", 1},
      {"web only", {web}, nullptr, {}, 0, L"", 1},
      {"files, no mark", {web, a, b}, nullptr, {}, 1, L"/tmp/a b.txt", 1},
      {"move", {a}, windows, Effect(2), 1, L"/tmp/a b.txt", 0},
      {"copy", {a}, windows, Effect(1), 1, L"/tmp/a b.txt", 1},
      {"copy and move", {a}, windows, Effect(3), 1, L"/tmp/a b.txt", 1},
      {"link only", {a}, windows, Effect(4), 1, L"/tmp/a b.txt", 1},
      {"move without files", {}, windows, Effect(2), 0, L"", 1},
      {"gnome cut", {b}, "x-special/gnome-copied-files", "cut\nfile:///tmp/b", 1, L"/tmp/b", 0},
      {"gnome copy", {b}, "x-special/gnome-copied-files", "copy\nfile:///tmp/b", 1, L"/tmp/b", 1},
      {"kde cut", {b}, "application/x-kde-cutselection", "1", 1, L"/tmp/b", 0},
      {"kde copy", {b}, "application/x-kde-cutselection", "0", 1, L"/tmp/b", 1},
      // File managers that offer the GNOME list alone: its URIs are the files.
      {"gnome list alone, copy", {}, "x-special/gnome-copied-files",
       "copy\nhttps://example.org/x\nfile:///tmp/%E6%8A%A5%E5%91%8A%20%E8%8D%89%E7%A8%BF_100%25.txt\nfile:///tmp/b\n", 1,
       L"/tmp/报告 草稿_100%.txt", 1},
      {"gnome list alone, cut", {}, "x-special/gnome-copied-files", "cut\nfile:///tmp/b", 1, L"/tmp/b", 0},
      {"gnome mark alone", {}, "x-special/gnome-copied-files", "copy", 0, L"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* data = new QMimeData;
    data->setUrls(c.urls);
    if (c.format) data->setData(c.format, c.effect);
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(Untils::CheckClipboard(nullptr), c.check);
    EXPECT_EQ(Untils::GetClipboardInfo(nullptr), c.first);
    EXPECT_EQ(Untils::GetPreferredDropEffect(nullptr), c.dropEffect);
  }
}

// Every local file of a GNOME list offered alone, in order.
TEST(Clipboard, GnomeListAloneListsEveryLocalFile) {
  QMimeData data;
  data.setData("x-special/gnome-copied-files", "copy\nfile:///tmp/a%20b\r\nsftp://h/c\nfile:///tmp/%E6%96%87\n");
  EXPECT_EQ(Untils::LocalFilesOf(&data), (std::vector<std::wstring>{L"/tmp/a b", L"/tmp/文"}));
  EXPECT_TRUE(Untils::LocalFilesOf(nullptr).empty());
}

// Text replaces whatever the clipboard held, file lists included.
TEST(Clipboard, TextReplacesTheContent) {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile("/tmp/a")});
  QGuiApplication::clipboard()->setMimeData(data);
  EXPECT_EQ(Untils::SetClipboardText(L"https://x.example/s/1  提取密码：ab12\r\n"), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"https://x.example/s/1  提取密码：ab12\r\n");
  EXPECT_EQ(Untils::CheckClipboard(nullptr), 0);
}

}  // namespace
