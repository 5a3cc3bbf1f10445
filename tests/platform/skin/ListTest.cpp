#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include "SkinTestSupport.h"

using namespace skintest;

namespace {

// A list of 3 visible rows of 20 pixels from a template with a label and a button.
const char* kList = R"(
  <list name="Rows" rect="0,0,180,60" template="RowModel" rowHeight="20" scrollbar="Bar"/>
  <scrollbar name="Bar" rect="180,0,200,60"/>
  <container name="RowModel" rect="0,0,180,20" visible="false">
    <static name="NameStatic" rect="0,0,150,20"/>
    <button name="DelBtn" rect="160,0,180,20"/>
  </container>
  <button name="Other" rect="0,70,50,90"/>)";

class SkinList : public ::testing::Test {
 protected:
  void SetUp() override {
    fixture_.Form("Lists", kList, 200, 100);
    skin_ = fixture_.Open();
    ASSERT_TRUE(skin_);
    form_ = skin_->AttachForm(L"Lists", log_.Window(), &host_);
    ASSERT_TRUE(form_);
    list_ = Find(form_, L"Rows");
  }
  void Fill(int rows) {
    for (int i = 0; i < rows; ++i) {
      ASSERT_EQ(On(list_).ListInsertRow(-1, L""), i);
      CtrlBase* name = _GetCtrlBase(On(list_).ListRow(i)->FindControl(DUI_RES_CONTROL, L"NameStatic", 0));
      On(name).SetText(L"row " + std::to_wstring(i), DUI_TRUE);
    }
  }
  std::wstring NameOf(int index) {
    ISkinObjResBase* row = On(list_).ListRow(index);
    return row ? On(_GetCtrlBase(row->FindControl(DUI_RES_CONTROL, L"NameStatic", 0))).GetText() : L"-";
  }
  std::vector<std::pair<int, int>> Events() const {
    std::vector<std::pair<int, int>> events;
    for (const Received& r : log_.Of(WM_DUI_LISTEVENT)) events.emplace_back(r.list.code, r.list.index);
    return events;
  }

  FixtureSkin fixture_;
  std::unique_ptr<Skin> skin_;
  MessageLog log_;
  QWidget host_;
  IUIFormObj* form_ = nullptr;
  CtrlBase* list_ = nullptr;
};

}  // namespace

// Rows are copies of the template: shown although the template is hidden, stacked at
// the row height, each with its own elements.
TEST_F(SkinList, RowsAreCopiesOfTheTemplate) {
  Fill(3);
  EXPECT_EQ(On(list_).ListCount(), 3);
  for (int i = 0; i < 3; ++i) {
    CtrlBase* row = _GetCtrlBase(On(list_).ListRow(i));
    EXPECT_EQ(On(row).IsVisible(), DUI_TRUE);
    EXPECT_EQ(On(row).GetRect(), (DuiRect{0, 20 * i, 180, 20 * i + 20}));
    EXPECT_EQ(On(row).ParentHandle(), list_);
    EXPECT_EQ(NameOf(i), L"row " + std::to_wstring(i));
  }
  EXPECT_EQ(On(list_).ListRow(3), nullptr);
  EXPECT_EQ(On(list_).ListRow(-1), nullptr);
  EXPECT_EQ(On(Find(form_, L"Other")).ListInsertRow(0, L"x"), -1) << "not a list";
}

// Inserting before an index shifts the rows after it; an index out of range appends.
TEST_F(SkinList, InsertPlacesRowsByIndex) {
  Fill(2);
  struct Case {
    int at;
    int expected;
  };
  for (const Case& c : {Case{0, 0}, Case{99, 3}, Case{-5, 4}, Case{2, 2}}) {
    EXPECT_EQ(On(list_).ListInsertRow(c.at, L"new"), c.expected);
  }
  EXPECT_EQ(On(list_).ListCount(), 6);
  EXPECT_EQ(NameOf(1), L"row 0");
  EXPECT_EQ(NameOf(3), L"row 1");
}

// A click on a row moves the highlight (code 3) and then reports the click (code 11) with
// the row, its index and no sub-control name; a click on the highlighted row only the click.
TEST_F(SkinList, ClickingARowHighlightsAndReports) {
  Fill(3);
  Click(&host_, QPoint(50, 30));
  Click(&host_, QPoint(50, 30));
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{DUI_LIST_HIGHLIGHT, 1}, {DUI_LIST_CLICK, 1},
                                                        {DUI_LIST_CLICK, 1}}));
  const DuiListEvent click = log_.Of(WM_DUI_LISTEVENT).back().list;
  EXPECT_EQ(click.list, list_);
  EXPECT_EQ(click.row, On(list_).ListRow(1));
  EXPECT_EQ(click.name, L"");
  EXPECT_EQ(On(list_).ListHighlight(), 1);
  EXPECT_TRUE(log_.Of(WM_DUI_CLICK).empty()) << "clicks in rows are list events";
}

// A click on a button inside a row names that button.
TEST_F(SkinList, ClickingInsideARowNamesTheControl) {
  Fill(2);
  Click(&host_, QPoint(170, 10));
  const DuiListEvent click = log_.Of(WM_DUI_LISTEVENT).back().list;
  EXPECT_EQ(click.code, DUI_LIST_CLICK);
  EXPECT_EQ(click.index, 0);
  EXPECT_EQ(click.name, L"DelBtn");
  Click(&host_, QPoint(50, 10));
  EXPECT_EQ(log_.Of(WM_DUI_LISTEVENT).back().list.name, L"") << "the label is no control of its own";
}

// Hovering reports each new row once.
TEST_F(SkinList, HoverReportsEachNewRow) {
  Fill(3);
  for (int y : {5, 15, 25, 45, 45, 75}) Mouse(&host_, QEvent::MouseMove, QPoint(50, y));
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{DUI_LIST_HOVER, 0}, {DUI_LIST_HOVER, 1},
                                                        {DUI_LIST_HOVER, 2}}));
}

// Deleting rows keeps the highlight on its row, or drops it with its row; handles of a
// deleted row stay harmless.
TEST_F(SkinList, DeletingRowsKeepsTheHighlightRight) {
  Fill(4);
  On(list_).ListSetHighlight(2);
  CtrlBase* doomed = _GetCtrlBase(On(list_).ListRow(0));
  On(list_).ListDeleteRow(0);
  EXPECT_EQ(On(list_).ListHighlight(), 1);
  EXPECT_EQ(NameOf(1), L"row 2");
  EXPECT_EQ(On(doomed).GetText(), L"");
  On(doomed).SetText(L"x", DUI_TRUE);
  EXPECT_EQ(On(doomed).Element(), nullptr);
  On(list_).ListDeleteRow(1);
  EXPECT_EQ(On(list_).ListHighlight(), -1);
  On(list_).ListDeleteRow(7);
  EXPECT_EQ(On(list_).ListCount(), 2);
  On(list_).ListSetHighlight(5);
  EXPECT_EQ(On(list_).ListHighlight(), -1) << "out of range: none";
  On(list_).ListClear();
  EXPECT_EQ(On(list_).ListCount(), 0);
}

// Rows past the list's bottom are clipped away from the mouse; the wheel and the scroll
// bar move them into view.
TEST_F(SkinList, ScrollingBringsHiddenRowsIntoReach) {
  Fill(6);
  Click(&host_, QPoint(50, 65));
  EXPECT_TRUE(log_.Of(WM_DUI_LISTEVENT).empty()) << "row 3 lies below the list";
  QWheelEvent wheel(QPointF(50, 30), QPointF(50, 30), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(TargetAt(&host_, QPoint(50, 30)), &wheel);
  Click(&host_, QPoint(50, 45));
  EXPECT_EQ(log_.Of(WM_DUI_LISTEVENT).back().list.index, 3) << "one row further down";
  Mouse(&host_, QEvent::MouseButtonPress, QPoint(190, 25));
  Mouse(&host_, QEvent::MouseMove, QPoint(190, 99));
  Mouse(&host_, QEvent::MouseButtonRelease, QPoint(190, 99));
  Click(&host_, QPoint(50, 55));
  EXPECT_EQ(log_.Of(WM_DUI_LISTEVENT).back().list.index, 5) << "the thumb dragged to the end";
}

// Without a template a row is a plain text row; a template set later is used from then on.
TEST_F(SkinList, TemplatesCanBeChanged) {
  On(list_).ListSetTemplate(nullptr);
  On(list_).ListInsertRow(0, L"plain");
  EXPECT_EQ(On(_GetCtrlBase(On(list_).ListRow(0))).GetText(), L"plain");
  EXPECT_EQ(On(list_).ListRow(0)->FindControl(DUI_RES_CONTROL, L"NameStatic", 0), nullptr);
  On(list_).ListSetTemplate(form_->FindControl(DUI_RES_CONTROL, L"RowModel", 0));
  On(list_).ListSetRowHeight(30);
  On(list_).ListInsertRow(1, L"");
  EXPECT_TRUE(On(list_).ListRow(1)->FindControl(DUI_RES_CONTROL, L"DelBtn", 0));
  EXPECT_EQ(On(_GetCtrlBase(On(list_).ListRow(1))).GetRect(), (DuiRect{0, 30, 180, 60}));
}

// A handler may empty the list when the highlight moves: the click that would follow is
// dropped, as its row is gone.
TEST_F(SkinList, ARowRemovedByTheHighlightHandlerGetsNoClick) {
  Fill(2);
  log_.onMessage = [&](const Received& r) {
    if (r.message == WM_DUI_LISTEVENT && r.list.code == DUI_LIST_HIGHLIGHT) On(list_).ListClear();
  };
  Click(&host_, QPoint(50, 10));
  EXPECT_EQ(Events(), (std::vector<std::pair<int, int>>{{DUI_LIST_HIGHLIGHT, 0}}));
}

// A row shows its template's hot picture while the mouse is anywhere on it, a control
// inside it included, and its checked picture while highlighted.
TEST(SkinListLooks, RowsShowHoverAndHighlight) {
  const QColor plain(250, 250, 250), hot(0, 160, 0), highlighted(0, 0, 200);
  FixtureSkin fixture;
  fixture.Png("row.png", plain);
  fixture.Png("row_o.png", hot);
  fixture.Png("row_c.png", highlighted);
  fixture.Form("Rows", R"(
    <list name="Rows" rect="0,0,200,60" template="Row" rowHeight="20"/>
    <container name="Row" rect="0,0,200,20" visible="false" image="row.png" hotImage="row_o.png" checkedImage="row_c.png">
      <button name="DelBtn" rect="180,0,200,20"/>
    </container>)", 200, 100);
  std::unique_ptr<Skin> skin = fixture.Open();
  QWidget host;
  IUIFormObj* form = skin->AttachForm(L"Rows", nullptr, &host);
  ASSERT_TRUE(form);
  CtrlBase* list = Find(form, L"Rows");
  On(list).ListInsertRow(-1, L"");
  On(list).ListInsertRow(-1, L"");
  Mouse(&host, QEvent::MouseMove, QPoint(50, 10));
  EXPECT_EQ(PixelAt(&host, QPoint(50, 10)), hot);
  Mouse(&host, QEvent::MouseMove, QPoint(190, 10));
  EXPECT_EQ(PixelAt(&host, QPoint(50, 10)), hot) << "over the row's own button";
  EXPECT_EQ(PixelAt(&host, QPoint(50, 30)), plain);
  On(list).ListSetHighlight(1);
  EXPECT_EQ(PixelAt(&host, QPoint(50, 30)), highlighted);
}
