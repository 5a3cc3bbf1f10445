/*
 * Converts between lists of local paths and Qt mime data, for drags and the clipboard alike. The
 * clipboard functions all go through Clipboard() and turn its null into -1 or an empty list.
 */
#include "mfcctrl/DragDrop/FileListData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "Untils/Clipboard.h"

namespace FileListData {

namespace {

// The cast fails for a plain QCoreApplication or none at all, where asking Qt for a clipboard is
// not allowed.
QClipboard* Clipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

}  // namespace

QMimeData* Make(const std::vector<std::wstring>& paths, int copy) {
  QList<QUrl> urls;
  QByteArray gnome = copy ? "copy" : "cut";
  for (const auto& path : paths) {
    const QUrl url = QUrl::fromLocalFile(QString::fromStdWString(path));
    urls.push_back(url);
    gnome += '\n' + url.toEncoded();
  }
  auto* data = new QMimeData;
  data->setUrls(urls);
  data->setData(kGnomeCopied, gnome);
  // The sense is reversed here: 1 means cut, while copy is 1 for a copy.
  data->setData(kKdeCut, copy ? "0" : "1");
  return data;
}

std::vector<std::wstring> LocalFiles(const QMimeData* data) { return Untils::LocalFilesOf(data); }

int PutOnClipboard(const std::vector<std::wstring>& paths, int copy) {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return -1;
  // The clipboard takes ownership of the data, so it is not deleted here.
  clipboard->setMimeData(Make(paths, copy));
  return 0;
}

std::vector<std::wstring> ClipboardFiles() {
  QClipboard* clipboard = Clipboard();
  return clipboard ? LocalFiles(clipboard->mimeData()) : std::vector<std::wstring>{};
}

int EmptyClipboard() {
  QClipboard* clipboard = Clipboard();
  if (clipboard == nullptr) return -1;
  clipboard->clear();
  return 0;
}

}  // namespace FileListData
