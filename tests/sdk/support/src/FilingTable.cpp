/*
 * Calls each row's export with a pointer and then with null, clearing the recorded filings before
 * each call so that the comparison sees that call's alone.
 */
#include "sdk/FilingTable.h"

#include <gtest/gtest.h>

#include "http/httpx/HttpX.h"

namespace {

// Its address serves as the non-null callback.
void NeverCalled() {}

}  // namespace

void ExpectFilings(const std::vector<FilingRow>& rows) {
  void* const given = reinterpret_cast<void*>(&NeverCalled);
  CHttpX::StopReq(1);
  for (const FilingRow& row : rows) {
    SCOPED_TRACE(row.name);
    ClearFilings();
    EXPECT_EQ(row.call(given), -1);
    EXPECT_EQ(Filings(), (std::vector<Filing>{{given, row.code}}));
    ClearFilings();
    row.call(nullptr);
    EXPECT_EQ(Filings(), row.always ? (std::vector<Filing>{{nullptr, row.code}}) : std::vector<Filing>());
  }
  CHttpX::StopReq(0);
}
