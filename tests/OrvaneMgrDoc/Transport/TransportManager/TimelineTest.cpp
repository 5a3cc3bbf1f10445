#include "ManagerFixture.h"

#include "Transport/TransportManager/TimelineObjects.h"

namespace {

// A manager whose timeline events are recorded; the name path shows area and folder id, and
// ".txt" is file type 3.
class TimelineTest : public ManagerTest {
 protected:
  TimelineTest() {
    seams_.namePath = [](int area, const std::wstring& folderId) {
      return std::to_wstring(area) + L":" + folderId;
    };
    seams_.fileTypeCode = [](const std::wstring& extension) { return extension == L".txt" ? 3 : 0; };
    seams_.newEvent = [this](tagNewEventReq& event) {
      sent.push_back(event);
      return static_cast<int>(sent.size()) * 10;
    };
  }

  void SetUp() override { ASSERT_TRUE(InitManager()); }

  static TimelineEntry Entry(int upload, std::wstring parent, std::wstring name, int area = 0) {
    TimelineEntry entry;
    entry.Upload = upload;
    entry.Area = area;
    entry.ParentId = std::move(parent);
    entry.Name = name;
    entry.Id = L"id-" + name;
    entry.EndTime = L"20261215161500";
    return entry;
  }

  static std::size_t Count(const std::wstring& text, const std::wstring& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }

  std::vector<tagNewEventReq> sent;
};

// Twelve files uploaded into one folder give one event of eight items counting all twelve.
TEST_F(TimelineTest, TwelveFilesGiveOneEventOfEightItems) {
  for (int i = 0; i < 12; ++i) Manager().AddTimelineEntry(Entry(1, L"P", L"f" + std::to_wstring(i) + L".txt"));
  EXPECT_EQ(10, Manager().SendTimelineEvents());
  ASSERT_EQ(1u, sent.size());
  const tagNewEventReq& event = sent[0];
  EXPECT_EQ(L"13800000000", event.strReserved);
  EXPECT_EQ(L"1", event.eventType);
  EXPECT_EQ(L"0:P", event.space);
  EXPECT_EQ(L"12", event.objectNum);
  EXPECT_EQ(L"", event.extInfo);
  EXPECT_EQ(8u, Count(event.subObjects, L"<obj>"));
  EXPECT_EQ(0u, event.subObjects.find(L"<obj>f0.txt|1|id-f0.txt||3|20261215161500</obj><obj>f1.txt|"));
  EXPECT_EQ(std::wstring::npos, event.subObjects.find(L"f8.txt"));
}

// Uploads into two folders and one download give three events, the uploads first in folder
// order; the tables are emptied, so the next send has nothing (-1).
TEST_F(TimelineTest, OneEventPerFolderAndDirection) {
  Manager().AddTimelineEntry(Entry(0, L"D", L"d.txt"));
  Manager().AddTimelineEntry(Entry(1, L"B", L"b1"));
  Manager().AddTimelineEntry(Entry(1, L"A", L"a1"));
  Manager().AddTimelineEntry(Entry(1, L"B", L"b2"));
  EXPECT_EQ(30, Manager().SendTimelineEvents());
  ASSERT_EQ(3u, sent.size());
  std::vector<std::wstring> seen;
  for (const auto& e : sent) seen.push_back(e.eventType + L" " + e.space + L" " + e.objectNum);
  EXPECT_EQ((std::vector<std::wstring>{L"1 0:A 1", L"1 0:B 2", L"12 0:D 1"}), seen);
  EXPECT_EQ(L"<obj>b1|1|id-b1||0|20261215161500</obj><obj>b2|1|id-b2||0|20261215161500</obj>", sent[1].subObjects);
  EXPECT_EQ(-1, Manager().SendTimelineEvents());
  EXPECT_EQ(3u, sent.size());
}

// The name path is asked in the area of the last entry written into the items.
TEST_F(TimelineTest, SpaceUsesTheAreaOfTheLastWrittenEntry) {
  for (int i = 0; i < 7; ++i) Manager().AddTimelineEntry(Entry(0, L"S", L"s" + std::to_wstring(i), 2));
  Manager().AddTimelineEntry(Entry(0, L"S", L"eighth", 1));
  Manager().AddTimelineEntry(Entry(0, L"S", L"ninth", 2));
  Manager().SendTimelineEvents();
  ASSERT_EQ(1u, sent.size());
  EXPECT_EQ(L"1:S", sent[0].space);
  EXPECT_EQ(L"12", sent[0].eventType);
}

// The virtual ids are dropped once no task item is left, not while one is.
TEST_F(TimelineTest, VirtualIdsClearedWhenNoItemIsLeft) {
  Manager().ReplaceToRealID(L"P", L"VID_1", L"R1", false);
  Manager().AddTaskItemInfo(ItemRecord(4));
  Manager().SendTimelineEvents();
  std::wstring real;
  EXPECT_TRUE(Manager().FindRealId(L"VID_1", real));
  Manager().DelTaskItemInfo(4);
  Manager().SendTimelineEvents();
  EXPECT_FALSE(Manager().FindRealId(L"VID_1", real));
}

// Separators in a name or an id cannot end a field or the item.
TEST(TimelineObjItemTest, Items) {
  struct Case {
    std::wstring name, id;
    int kind, type;
    std::wstring item;
  } cases[] = {
      {L"a.txt", L"1", 1, 3, L"<obj>a.txt|1|1||3|T</obj>"},
      {L"dir", L"2", 2, 0, L"<obj>dir|2|2||0|T</obj>"},
      {L"a|b.txt", L"3", 1, 3, L"<obj>a_b.txt|1|3||3|T</obj>"},
      {L"x</obj><obj>y", L"4", 1, 0, L"<obj>x_/obj__obj_y|1|4||0|T</obj>"},
      {L"n", L"i|d", 1, 0, L"<obj>n|1|i_d||0|T</obj>"},
  };
  for (const Case& c : cases) {
    TimelineEntry entry;
    entry.Name = c.name;
    entry.Id = c.id;
    entry.EntryKind = c.kind;
    entry.EndTime = L"T";
    EXPECT_EQ(c.item, TimelineObjItem(entry, c.type)) << c.name;
  }
}

}  // namespace
