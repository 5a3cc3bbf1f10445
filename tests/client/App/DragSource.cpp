// dragsource [--report FILE] FILE...: a small window titled "dragsource" at the screen's top
// left that drags the files as a file manager does (text/uri-list) once the mouse is pressed
// on it. It exits with 1 when no target took the drag. A taken drag's source stays until the
// target has said it finished with the drop (XdndFinished), so that a target asking for the
// data at the drop still gets it, and exits with 0 then, or with 3 when the target has not
// said so within 45 s (the harness waits 60 s for it). With --report, FILE holds "accepted"
// while the target under the pointer has said it takes the drag and is empty otherwise, so
// that a test releases the button once the target has answered. For tests of whole programs
// on Xvfb.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

constexpr int kFinishBoundMs = 45000;
constexpr int kNotFinished = 3;

// Notes the target's XdndFinished, which Qt's drag does not wait for.
class FinishedWatch final : public QAbstractNativeEventFilter {
 public:
  FinishedWatch() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    const char name[] = "XdndFinished";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (reply != nullptr) atom_ = reply->atom;
    free(reply);
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || atom_ == XCB_NONE) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    if (reinterpret_cast<const xcb_client_message_event_t*>(event)->type != atom_) return false;
    finished = true;
    if (ended) QApplication::exit(code);
    return false;
  }

  bool finished = false;
  bool ended = false;
  int code = 1;

 private:
  xcb_atom_t atom_ = XCB_NONE;
};

class DragSource final : public QWidget {
 public:
  DragSource(QList<QUrl> urls, QString report, FinishedWatch& watch)
      : urls_(std::move(urls)), report_(std::move(report)), watch_(watch) {
    setWindowTitle(QStringLiteral("dragsource"));
    setGeometry(0, 0, 160, 80);
    Report(Qt::IgnoreAction);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setUrls(urls_);
    drag->setMimeData(mime);
    QObject::connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) { Report(action); });
    const Qt::DropAction action = drag->exec(Qt::CopyAction);
    watch_.code = action == Qt::IgnoreAction ? 1 : 0;
    watch_.ended = true;
    if (action == Qt::IgnoreAction || watch_.finished) return QApplication::exit(watch_.code);
    QTimer::singleShot(kFinishBoundMs, [] { QApplication::exit(kNotFinished); });
  }

 private:
  void Report(Qt::DropAction action) const {
    if (report_.isEmpty()) return;
    QFile file(report_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && action != Qt::IgnoreAction) file.write("accepted\n");
  }

  QList<QUrl> urls_;
  QString report_;
  FinishedWatch& watch_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  QStringList args = QApplication::arguments().mid(1);
  QString report;
  if (args.size() >= 2 && args.front() == QStringLiteral("--report")) {
    report = args.at(1);
    args = args.mid(2);
  }
  if (args.isEmpty()) return 2;
  QList<QUrl> urls;
  for (const QString& arg : args) urls.append(QUrl::fromLocalFile(arg));
  FinishedWatch watch;
  app.installNativeEventFilter(&watch);
  DragSource source(urls, report, watch);
  source.show();
  return QApplication::exec();
}
