/*
 * Shows the tray icon through Qt and turns what Qt reports back into the window messages the tray
 * works with. Add creates the icon and remembers the record as the target; a later activation is
 * translated into a pair of mouse messages and posted to that target. Separately, a watch calls
 * back when a tray host may have come or gone, and the caller then asks TrayHostReturned, which
 * compares the present availability with the one it stored last.
 */
#include "Tray/QtTrayBackend.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QSystemTrayIcon>

#include "plat/msg/Messaging.h"
#include "plat/ui/SelectionWatch.h"

// The tray host's notices, relayed to the tray: the owner of the X11 tray manager's
// selection, and the owner of the StatusNotifier watcher's name on the session bus.
class TrayHostWatch {
 public:
  // Both sources end in the same callback, which may therefore run more than once for one change
  // of host; it must not be empty, since it is called unchecked.
  explicit TrayHostWatch(std::function<void()> changed)
      : changed_(std::move(changed)), x11_("_NET_SYSTEM_TRAY_S", [this] { changed_(); }) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus bus_ stays null and the X11 selection is the one source left.
    if (!bus.isConnected()) return;
    bus_ = std::make_unique<QDBusServiceWatcher>(QStringLiteral("org.kde.StatusNotifierWatcher"), bus,
                                                 QDBusServiceWatcher::WatchForOwnerChange);
    // The connection has no receiver object, so it lasts as long as its sender bus_, which this
    // object owns along with the captured this.
    QObject::connect(bus_.get(), &QDBusServiceWatcher::serviceOwnerChanged, [this] { changed_(); });
  }

 private:
  // Declared ahead of the two watchers so that it is built before them and destroyed after them,
  // as both call it.
  std::function<void()> changed_;
  plat::ui::SelectionWatch x11_;
  std::unique_ptr<QDBusServiceWatcher> bus_;
};

namespace {

constexpr int kBlankIconSize = 16;

QIcon ToIcon(const plat::ui::Image* image) {
  // A transparent pixmap stands in for a missing image, so that Qt is given a real picture and not
  // a null icon.
  if (image == nullptr || image->IsNull()) {
    QPixmap blank(kBlankIconSize, kBlankIconSize);
    blank.fill(Qt::transparent);
    return QIcon(blank);
  }
  return QIcon(QPixmap::fromImage(image->Pixels()));
}

}  // namespace

std::vector<plat::UINT> MouseEventsFor(int reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      return {plat::WM_LBUTTONDOWN, plat::WM_LBUTTONUP};
    case QSystemTrayIcon::DoubleClick:
      return {plat::WM_LBUTTONDBLCLK, plat::WM_LBUTTONUP};
    case QSystemTrayIcon::Context:
      return {plat::WM_RBUTTONDOWN, plat::WM_RBUTTONUP};
    case QSystemTrayIcon::MiddleClick:
      return {plat::WM_MBUTTONDOWN, plat::WM_MBUTTONUP};
    default:
      return {};
  }
}

// Qt keeps the shared connection after the returned handle is dropped, so later sessionBus() calls
// reuse it.
void CQtTrayBackend::ConnectSessionBus() { QDBusConnection::sessionBus(); }

// Starting from the present availability keeps a host that was there from the beginning from
// counting as returned.
CQtTrayBackend::CQtTrayBackend() : hostSeen_(QSystemTrayIcon::isSystemTrayAvailable()) {}

// Defined here because the header only forward-declares the types that the unique_ptr members
// delete.
CQtTrayBackend::~CQtTrayBackend() = default;

bool CQtTrayBackend::Notify(TrayOp op, const TrayNotifyData& data) {
  switch (op) {
    case TrayOp::Add:
      if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) { OnActivated(reason); });
      }
      // Add takes the target whatever the flags say, while Modify replaces it only with
      // kTrayFlagMessage.
      target_ = data;
      Apply(data);
      icon_->show();
      return true;
    case TrayOp::Modify:
      if (!icon_) return false;
      Apply(data);
      return true;
    case TrayOp::Delete:
      if (!icon_) return false;
      icon_.reset();
      return true;
  }
  return false;
}

// Only the flagged fields change: flags 0x6 set the picture and the tip and leave the click target
// alone.
void CQtTrayBackend::Apply(const TrayNotifyData& data) {
  if ((data.flags & kTrayFlagMessage) != 0) target_ = data;
  if ((data.flags & kTrayFlagIcon) != 0) icon_->setIcon(ToIcon(data.icon));
  if ((data.flags & kTrayFlagTip) != 0) icon_->setToolTip(QString::fromStdWString(data.tip));
}

void CQtTrayBackend::OnActivated(int reason) {
  for (plat::UINT event : MouseEventsFor(reason)) {
    plat::PostMessage(target_.window, target_.callback, target_.iconId, static_cast<plat::LPARAM>(event));
  }
}

void CQtTrayBackend::WatchTrayHost(std::function<void()> changed) {
  watch_.reset();
  if (changed) watch_ = std::make_unique<TrayHostWatch>(std::move(changed));
}

bool CQtTrayBackend::TrayHostReturned() {
  const bool available = QSystemTrayIcon::isSystemTrayAvailable();
  // Reports the change from absent to present. Seen true, then available false, true, true gives
  // false, true, false; the absence must be observed by a call for the return to count.
  const bool returned = available && !hostSeen_;
  hostSeen_ = available;
  return returned;
}
