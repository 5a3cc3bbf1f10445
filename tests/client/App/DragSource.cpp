// dragsource [--report FILE] FILE...: a small window titled "dragsource" at the screen's top
// left that drags the files as a file manager does (text/uri-list) once the mouse is pressed
// on it; exits when the drag ends, 0 when a target took it. With --report, FILE holds
// "accepted" while the target under the pointer has said it takes the drag and is empty
// otherwise, so that a test releases the button once the target has answered. For tests of
// whole programs on Xvfb.
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource final : public QWidget {
 public:
  DragSource(QList<QUrl> urls, QString report) : urls_(std::move(urls)), report_(std::move(report)) {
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
    QApplication::exit(action == Qt::IgnoreAction ? 1 : 0);
  }

 private:
  void Report(Qt::DropAction action) const {
    if (report_.isEmpty()) return;
    QFile file(report_);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && action != Qt::IgnoreAction) file.write("accepted\n");
  }

  QList<QUrl> urls_;
  QString report_;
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
  DragSource source(urls, report);
  source.show();
  return QApplication::exec();
}
