#pragma once

#include <string>
#include <vector>

#include "mfcctrl/DragDrop/DropRecords.h"

class CStagedFiles;
class IMoveLabel;
class IViewCommand;
class IViewDropHost;
class QMimeData;

// A view's drags. A drag of its items carries one staged file; dropped on one of the view's
// folders the items move there, dropped in a local folder the file's copy is noticed and
// the items are downloaded (CStagedFileNotice). Local files dropped on the view are
// uploaded into the shown folder once the drop has been answered. The move-to label follows the pointer.
//
// View's thread only; everything handed in must outlive the object. label may be null.
class CViewDrag {
 public:
  CViewDrag(IViewDropHost& host, CStagedFiles& staged, IViewCommand& commands, IMoveLabel* label)
      : host_(host), staged_(staged), commands_(commands), label_(label) {}
  CViewDrag(const CViewDrag&) = delete;
  CViewDrag& operator=(const CViewDrag&) = delete;

  // Starts a drag of the selection and returns when it ended (dropped or cancelled): 1, or
  // 0 when it did not start (an item in a transfer, no staged file).
  int OnDragStart();
  bool Dragging() const { return dragging_; }

  // x, y in the view's client coordinates. Enter answers whether the view takes the drop:
  // never where it cannot (search results, categories), the view's own items included;
  // offered is the drag's local files as read at the enter. The drop takes them, as the
  // drag's data does not change on the way; it reads the data again only when the enter
  // offered none.
  bool OnDragEnter(int x, int y, std::vector<std::wstring> offered = {});
  void OnDragOver(int x, int y);
  void OnDragLeave();
  // fromThisView: the drag's source is this view. True when the drop was taken.
  bool OnDrop(const QMimeData* data, bool fromThisView, int x, int y);

  StagedItems& Items() { return items_; }

 private:
  void DropOwn(int x, int y);
  void DropFiles(const QMimeData* data);

  IViewDropHost& host_;
  CStagedFiles& staged_;
  IViewCommand& commands_;
  IMoveLabel* label_;
  StagedItems items_;
  bool dragging_ = false;
  std::vector<std::wstring> offered_;
};
