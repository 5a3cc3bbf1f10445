// The start benchmark's reference: a minimal Qt 6 program of one window, empty (--bare) or
// with one label showing the log-in window's Chinese title (--label), which has to find and
// load a CJK font as the log-in window does. It links Qt Widgets alone, so that its start
// maps what a minimal Qt program maps and nothing of the benchmark. Shown until ended.
#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstring>

namespace {

constexpr char kLabelTitle[] = "Tessaly管家";  // the client's title; the window's width tells them apart
constexpr char kBareTitle[] = "bare";
constexpr int kWidth = 400;
constexpr int kHeight = 300;

}  // namespace

int main(int argc, char** argv) {
  const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QString::fromUtf8(label ? kLabelTitle : kBareTitle));
  window.resize(kWidth, kHeight);
  if (label) new QLabel(QString::fromUtf8(kLabelTitle), &window);
  window.show();
  return QApplication::exec();
}
