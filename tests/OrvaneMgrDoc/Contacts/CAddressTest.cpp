#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Contacts/CAddress.h"
#include "server/src/adressop/AdressOPRecords.h"

namespace {

// Answers each step at once with the statuses and records a test sets.
class ScriptedContacts final : public IContactService {
 public:
  int thirdLogin = 0;
  int registerLogin = 0;
  int token = 0;
  int groupsStatus = 0;
  int itemsStatus = 0;
  tagGroupGetListRet groups;
  tagItemGetListRet items;
  std::vector<std::string> calls;
  bool holdItems = false;  // the contacts' answer waits for Release
  ItemsDone pending;

  ScriptedContacts() {
    groups.nErrorCode = 0;
    items.nErrorCode = 0;
  }
  std::wstring Account() override { return L"13800138000"; }
  std::wstring AasToken() override { return L"aas"; }
  void ThirdLogin(const std::wstring&, Done done) override {
    calls.push_back("third");
    done(thirdLogin);
  }
  void RegisterAndLogin(const std::wstring&, const std::wstring&, Done done) override {
    calls.push_back("register");
    done(registerLogin);
  }
  void AuthGetToken(Done done) override {
    calls.push_back("token");
    done(token);
  }
  void GroupGetList(GroupsDone done) override {
    calls.push_back("groups");
    done(groupsStatus, groups);
  }
  void ItemGetList(ItemsDone done) override {
    calls.push_back("items");
    if (holdItems) {
      pending = std::move(done);
      return;
    }
    done(itemsStatus, items);
  }
  void Release() { std::exchange(pending, ItemsDone())(itemsStatus, items); }

  void Group(const wchar_t* id, const wchar_t* name) {
    tagGroupInfo group;
    group.groupId = id;
    group.groupName = name;
    groups.groups.push_back(group);
  }
  void Item(const wchar_t* id, const wchar_t* name, const wchar_t* pinyin, std::vector<int> in,
            std::vector<std::wstring> phones) {
    tagItemInfo item;
    item.contactId = id;
    item.name = name;
    item.namePinyin = pinyin;
    item.groups = std::move(in);
    item.phones = std::move(phones);
    items.items.push_back(item);
  }
};

class CAddressTest : public ::testing::Test {
 protected:
  CAddressTest() : service_(std::make_shared<ScriptedContacts>()), address_(service_) {}

  std::vector<std::wstring> Numbers(const std::wstring& search) {
    std::vector<tagContactItem> found;
    address_.SearchContacts(search, found);
    std::vector<std::wstring> numbers;
    for (const tagContactItem& item : found) numbers.push_back(item.number);
    return numbers;
  }

  std::shared_ptr<ScriptedContacts> service_;
  CAddress address_;
};

}  // namespace

// A refused account-centre log-in is followed by one register-and-log-in; refused too, the
// load fails with nothing filed.
TEST_F(CAddressTest, RefusedLogInsFailTheLoad) {
  service_->thirdLogin = 1003;
  service_->registerLogin = 1001;
  address_.Refresh();
  EXPECT_EQ(service_->calls, (std::vector<std::string>{"third", "register"}));
  EXPECT_TRUE(address_.Loaded());
  EXPECT_TRUE(address_.Failed());
  EXPECT_FALSE(address_.Loading());

  service_->calls.clear();
  service_->registerLogin = 0;
  address_.Refresh();
  EXPECT_EQ(service_->calls, (std::vector<std::string>{"third", "register", "token", "groups", "items"}));
  EXPECT_FALSE(address_.Failed());
}

// Filing: a contact in two groups is filed into both, each number once per group; empty
// numbers only into the default group; no group id and no default group drops the contact;
// minus one and repeated ids are skipped, a non-numeric id counts as 0.
TEST_F(CAddressTest, FilesNumbersIntoGroups) {
  service_->Group(L"1", L"\\u670b\\u53cb");
  service_->Group(L"-1", L"skipped");
  service_->Group(L"2", L"同事");
  service_->Group(L"1", L"twice");
  service_->Item(L"7", L"张三", L" zhang san", {1, 2}, {L"13900000001", L"", L"13900000002", L"13900000003"});
  service_->Item(L"8", L"李四", L" li si", {}, {L"13900000004"});
  service_->Item(L"9", L"王五", L" wang wu", {5}, {L"13900000005"});
  address_.Refresh();
  ASSERT_FALSE(address_.Failed());
  EXPECT_EQ(address_.ContactCount(), 6);
  tagContactGroup group;
  ASSERT_TRUE(address_.FindGroup(1, group));
  EXPECT_EQ(group.groupName, L"朋友");
  EXPECT_EQ(group.contacts.size(), 3u);
  EXPECT_FALSE(address_.FindGroup(-1, group));
  EXPECT_TRUE(address_.ShowGroups());
  std::vector<tagContactItem> rows;
  address_.GetContactRows(rows);
  ASSERT_EQ(rows.size(), 8u);
  EXPECT_EQ(rows[0].kind, 2);
  EXPECT_EQ(rows[1].kind, 1);
}

// The default group takes contacts without group, empty numbers included; a lone "未分组"
// hides the group rows.
TEST_F(CAddressTest, DefaultGroupAndHiddenGroupRows) {
  service_->Group(L"abc", L"未分组");
  service_->Item(L"8", L"李四", L" li si", {}, {L"13900000004", L""});
  address_.Refresh();
  EXPECT_EQ(address_.ContactCount(), 2);
  EXPECT_FALSE(address_.ShowGroups());
  std::vector<tagContactItem> rows;
  address_.GetContactRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].kind, 1);
}

// Search by number (case-sensitive substring), name (A-Z ignoring case) and spelled initials;
// at most 10; a whole number is needed to find by number.
TEST_F(CAddressTest, SearchesNumbersNamesAndSpelledNames) {
  service_->Group(L"0", L"未分组");
  service_->Item(L"1", L"张三", L" zhang san", {}, {L"13900000001"});
  service_->Item(L"2", L"Bob", L" bob", {}, {L"13900000002"});
  for (int i = 0; i < 12; ++i) service_->Item(L"3", L"", L"", {}, {L"1370000000" + std::to_wstring(i % 10)});
  address_.Refresh();
  EXPECT_EQ(Numbers(L"ZS"), (std::vector<std::wstring>{L"13900000001"}));
  EXPECT_EQ(Numbers(L"bOB"), (std::vector<std::wstring>{L"13900000002"}));
  EXPECT_EQ(Numbers(L"3900000001"), (std::vector<std::wstring>{L"13900000001"}));
  EXPECT_EQ(Numbers(L"137").size(), 10u);
  tagContactItem found;
  EXPECT_FALSE(address_.FindContactByNumber(L"1390000000", found));
  ASSERT_TRUE(address_.FindContactByNumber(L"13900000001", found));
  EXPECT_EQ(found.name, L"张三");
  EXPECT_TRUE(found.pinyin.empty());
}

// A second Refresh while a load runs changes nothing; readers see nothing until it ends; a
// failed contact listing frees the groups.
TEST_F(CAddressTest, RefreshDuringLoadAndFailedListing) {
  service_->Group(L"0", L"未分组");
  service_->Item(L"1", L"张三", L" zhang san", {}, {L"13900000001"});
  service_->holdItems = true;
  address_.Refresh();
  EXPECT_TRUE(address_.Loading());
  address_.Refresh();
  EXPECT_EQ(service_->calls.size(), 4u);
  EXPECT_TRUE(Numbers(L"139").empty());
  service_->itemsStatus = 21332;
  service_->Release();
  EXPECT_TRUE(address_.Failed());
  tagContactGroup group;
  EXPECT_FALSE(address_.FindGroup(0, group));
}
