/*
 * Tries to select the path through the session bus and falls back to opening its folder when
 * nothing can be selected or the bus route is not available.
 */
#include "AutoBackup/FolderShower.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

#include "Log/Log.h"
#include "Untils/FolderToShow.h"
#include "plat/Process.h"
#include "plat/Text.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");

bool ShowItem(const std::wstring& path) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  // An unregistered name answers false here, which sends the caller to the fallback.
  if (!bus.isConnected() || bus.interface() == nullptr || !bus.interface()->isServiceRegistered(kService)) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/FileManager1"),
                                                     kService, QStringLiteral("ShowItems"));
  const QString uri = QUrl::fromLocalFile(QString::fromStdWString(path)).toString(QUrl::FullyEncoded);
  call << QStringList{uri} << QString();
  // True means the message was queued on the bus; the file manager's own reply is not awaited.
  return bus.send(call);
}

}  // namespace

void ShowInFileManager(const std::wstring& path) {
  const std::optional<FolderToShow> shown = FindFolderToShow(path);
  if (!shown) return;
  if (!shown->selected.empty() && ShowItem(shown->selected)) return;
  // An empty folder stands for the root directory.
  const std::string folder = shown->folder.empty() ? std::string("/") : plat::ToUtf8(shown->folder);
  const plat::DWORD result = plat::OpenWithDefaultApp(folder);
  if (result != plat::ERROR_SUCCESS) MGR_LOG(CLog::kError, L"ShowInFileManager", L"xdg-open failed: %u", result);
}
