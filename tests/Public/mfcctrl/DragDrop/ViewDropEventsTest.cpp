#include <QDropEvent>
#include <QMimeData>
#include <QObject>

#include <memory>

#include "DragDropFixture.h"
#include "mfcctrl/DragDrop/FileListData.h"
#include "mfcctrl/DragDrop/ViewDropEvents.h"

namespace dragtest {
namespace {

// Qt's drag events of the view's widget: local files are taken as a copy and uploaded into
// the shown folder; data without local files, or a view that takes no drops, is refused.
TEST_F(DragDropTest, QtDropOfLocalFilesUploads) {
  QObject widget;
  struct Case {
    const char* name;
    bool files;
    bool canDrop;
    bool taken;
  } cases[] = {{"files", true, true, true}, {"text", false, true, false}, {"no drops here", true, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host.uploads.clear();
    host.canDrop = c.canDrop;
    std::unique_ptr<QMimeData> data(c.files ? FileListData::Make({L"/tmp/a b", L"/tmp/c"}, 1) : new QMimeData);
    if (!c.files) data->setText("words");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    ViewDropEvents::Enter(dd.Drag(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.taken);
    if (!c.taken) continue;
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    ViewDropEvents::Move(dd.Drag(), &move);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    ViewDropEvents::Drop(dd.Drag(), &drop, &widget);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(host.uploads.size(), 1u);
    EXPECT_EQ(host.uploads[0].copy, 1);
    EXPECT_EQ(host.uploads[0].target, L"/root/shown");
    EXPECT_EQ(host.uploads[0].paths, (std::vector<std::wstring>{L"/tmp/a b", L"/tmp/c"}));
  }
}

// A drag's data that counts how often its file list is asked for.
class CountedFiles final : public QMimeData {
 public:
  QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }
  mutable int asked = 0;

 protected:
  QVariant retrieveData(const QString& type, QMetaType) const override {
    if (type != QStringLiteral("text/uri-list")) return {};
    ++asked;
    return QByteArray("file:///tmp/a%20b\r\n");
  }
};

// The drop uploads the files read at the enter without asking the source again: a source
// that quit once it had sent the drop would hold the view up to Qt's time-out.
TEST_F(DragDropTest, QtDropTakesTheFilesOfTheEnter) {
  QObject widget;
  CountedFiles data;
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  ViewDropEvents::Enter(dd.Drag(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  const int askedAtEnter = data.asked;
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  ViewDropEvents::Drop(dd.Drag(), &drop, &widget);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(host.uploads.size(), 1u);
  EXPECT_EQ(host.uploads[0].paths, std::vector<std::wstring>{L"/tmp/a b"});
  EXPECT_EQ(data.asked, askedAtEnter) << "the drop asked the source again";
}

// During the view's own drag, a drop whose source is not the view moves nothing and
// uploads no staged file.
TEST_F(DragDropTest, QtDropFromElsewhereIsNoOwnDrop) {
  QObject widget;
  host.items = {Folder(L"t")};
  host.selection = {File(L"a")};
  host.onDrag = [&](const QMimeData& data) {
    QDropEvent drop(QPointF(50, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    ViewDropEvents::Drop(dd.Drag(), &drop, &widget);
  };
  ASSERT_EQ(dd.Drag().OnDragStart(), 1);
  EXPECT_TRUE(commands.moves.empty());
  EXPECT_TRUE(host.uploads.empty());
}

}  // namespace
}  // namespace dragtest
