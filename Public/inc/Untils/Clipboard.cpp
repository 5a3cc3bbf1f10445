/*
 * Turns the clipboard's content into local file paths and a cut-or-copy answer, and puts text on
 * it. ClipboardData supplies Qt's data or null, LocalFilesOf extracts the paths, and
 * FirstLocalFile narrows them for the three readers. GetPreferredDropEffect looks for a file first
 * and for the effect second, so an effect without files counts as copy. Each reader fetches the
 * data anew, and no state is kept between calls.
 */
#include "Untils/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include "Log/Log.h"

namespace Untils {

namespace {

constexpr const char* kDropEffectFormat = "application/x-qt-windows-mime;value=\"Preferred DropEffect\"";
constexpr const char* kGnomeFormat = "x-special/gnome-copied-files";
constexpr const char* kKdeCutFormat = "application/x-kde-cutselection";
constexpr quint32 kEffectCopy = 1;
constexpr quint32 kEffectMove = 2;

// A plain QCoreApplication has no clipboard, so the cast decides whether it may be touched. The
// data stays the clipboard's own: callers read it within one call and do not delete it.
const QMimeData* ClipboardData() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()->mimeData()
                                                                      : nullptr;
}

// The URLs of "copy" or "cut" followed by one URI a line.
QList<QUrl> GnomeCopiedUrls(const QByteArray& bytes) {
  QList<QUrl> urls;
  const QList<QByteArray> lines = bytes.split('\n');
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (!line.isEmpty()) urls.push_back(QUrl::fromEncoded(line));
  }
  return urls;
}

std::wstring FirstLocalFile(const QMimeData* data) {
  const std::vector<std::wstring> files = LocalFilesOf(data);
  return files.empty() ? std::wstring() : files.front();
}

// The effect the clipboard names, or 0 when it names none.
quint32 NamedEffect(const QMimeData* data) {
  if (data->hasFormat(kDropEffectFormat)) {
    const QByteArray bytes = data->data(kDropEffectFormat);
    if (bytes.size() < 4) return 0;
    quint32 effect = 0;
    // Runs from the highest byte down, so the bytes 2, 0, 0, 0 give 2 on a machine of either byte
    // order.
    for (int i = 3; i >= 0; --i) effect = (effect << 8) | static_cast<unsigned char>(bytes[i]);
    return effect;
  }
  // A format that is present settles the answer: anything but "cut" here means copy, and the KDE
  // mark is not consulted.
  if (data->hasFormat(kGnomeFormat)) return data->data(kGnomeFormat).startsWith("cut") ? kEffectMove : kEffectCopy;
  if (data->hasFormat(kKdeCutFormat)) return data->data(kKdeCutFormat).startsWith('1') ? kEffectMove : kEffectCopy;
  return 0;
}

}  // namespace

std::vector<std::wstring> LocalFilesOf(const QMimeData* data) {
  std::vector<std::wstring> files;
  if (data == nullptr) return files;
  QList<QUrl> urls = data->urls();
  if (urls.isEmpty() && data->hasFormat(kGnomeFormat)) urls = GnomeCopiedUrls(data->data(kGnomeFormat));
  for (const QUrl& url : urls) {
    const QString file = url.isLocalFile() ? url.toLocalFile() : QString();
    if (!file.isEmpty()) files.push_back(file.toStdWString());
  }
  return files;
}

int CheckClipboard(plat::HWND) {
  const QMimeData* data = ClipboardData();
  if (!data) {
    MGR_LOG(CLog::kError, L"Untils::CheckClipboard", L"打开剪切板失败，错误码[%d]", 0);
    return 0;
  }
  return FirstLocalFile(data).empty() ? 0 : 1;
}

std::wstring GetClipboardInfo(plat::HWND) {
  const QMimeData* data = ClipboardData();
  if (!data) {
    MGR_LOG(CLog::kError, L"Untils::GetClipboardInfo", L"[UI]打开剪切板失败，错误码[%d]", 0);
    return {};
  }
  std::wstring file = FirstLocalFile(data);
  if (file.empty()) MGR_LOG(CLog::kError, L"Untils::GetClipboardInfo", L"[UI]获取剪切板数据失败，错误码[%d]", 0);
  return file;
}

int GetPreferredDropEffect(plat::HWND) {
  const QMimeData* data = ClipboardData();
  if (!data || FirstLocalFile(data).empty()) return 1;
  const quint32 effect = NamedEffect(data);
  if (effect == 0) return 1;
  // Copy wins over move: 2 gives 0, while 1, 3 (both bits) and 4 (neither bit) give 1.
  return (effect & kEffectCopy) != 0 || (effect & kEffectMove) == 0 ? 1 : 0;
}

int SetClipboardText(const std::wstring& text) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    MGR_LOG(CLog::kError, L"Untils::SetClipboardText", L"打开剪切板失败，错误码[%d]", 0);
    return -1;
  }
  QGuiApplication::clipboard()->setText(QString::fromStdWString(text));
  return 0;
}

}  // namespace Untils
