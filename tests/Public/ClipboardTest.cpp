#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <string>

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
