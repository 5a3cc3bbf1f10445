// The clipboard of another X client: "put copy|cut PATH..." offers the file list until it
// is ended (or 60 s pass), writing "ready" once it owns the clipboard; "get" prints the
// clipboard's mark ("effect N") and local files ("file PATH"), one a line.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "Untils/Clipboard.h"
#include "mfcctrl/DragDrop/FileListData.h"

namespace {

int Put(QGuiApplication& app, int copy, const std::vector<std::wstring>& paths) {
  if (FileListData::PutOnClipboard(paths, copy) != 0) return 2;
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  QTimer::singleShot(0, &app, [] {
    std::printf("ready\n");
    std::fflush(stdout);
  });
  return app.exec();
}

int Get() {
  std::printf("effect %d\n", Untils::GetPreferredDropEffect(nullptr));
  for (const auto& file : FileListData::ClipboardFiles()) std::printf("file %s\n", QString::fromStdWString(file).toUtf8().constData());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const std::string verb = argc > 1 ? argv[1] : "";
  if (verb == "get") return Get();
  if (verb != "put" || argc < 4) return 2;
  std::vector<std::wstring> paths;
  for (int i = 3; i < argc; ++i) paths.push_back(QString::fromUtf8(argv[i]).toStdWString());
  return Put(app, std::string(argv[2]) == "copy" ? 1 : 0, paths);
}
