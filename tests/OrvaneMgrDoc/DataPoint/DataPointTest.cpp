#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataPoint/CDataPoint.h"
#include "QuorelSdk/SdkSafeBox.h"

namespace {

class DataPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDataPoint::SetAccountSource([] { return std::wstring(L"13800000001"); });
    CDataPoint::SetRecorder([this](tagUserBehaviorLog& record) {
      records_.push_back(record);
      return 0;
    });
  }
  void TearDown() override {
    CDataPoint::SetRecorder({});
    CDataPoint::SetAccountSource({});
  }
  std::vector<tagUserBehaviorLog> records_;
};

// A record carries the key, the signed-in account and the fixed channel, result, device
// and source texts; the value only as "from:" + value.
TEST_F(DataPointTest, RecordFields) {
  CDataPoint::SetDataPoint(L"30300160", L"3");
  CDataPoint::SetDataPoint(L"30300156", L"");
  ASSERT_EQ(2u, records_.size());
  const tagUserBehaviorLog& r = records_[0];
  EXPECT_EQ(L"30300160", r.key);
  EXPECT_EQ(L"13800000001", r.owner);
  EXPECT_EQ(L"10000032", r.reqChunnel);
  EXPECT_EQ(L"from:3", r.other);
  EXPECT_EQ(L"0", r.result);
  EXPECT_EQ(L"PC", r.devType);
  EXPECT_EQ(L"OrvaneMgr", r.xSource);
  EXPECT_EQ(L"", r.uid);
  EXPECT_EQ(L"", records_[1].other);
}

// An empty key records nothing; without an account source the owner is empty.
TEST_F(DataPointTest, EmptyKeyAndNoAccount) {
  CDataPoint::SetDataPoint(L"", L"3");
  EXPECT_TRUE(records_.empty());
  CDataPoint::SetAccountSource({});
  CDataPoint::SetDataPoint(L"30300160", L"2");
  ASSERT_EQ(1u, records_.size());
  EXPECT_EQ(L"", records_[0].owner);
}

}  // namespace
