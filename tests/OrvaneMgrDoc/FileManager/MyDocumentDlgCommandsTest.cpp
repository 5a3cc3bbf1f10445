#include <gtest/gtest.h>

#include <string>

#include "FileManager/PhoneFolders.h"

namespace {

// Both phone folders are found anywhere inside an id; near misses are ordinary folders.
TEST(PhoneFoldersTest, IdsThatNameAPhoneFolder) {
  struct Case {
    const wchar_t* id;
    bool phone;
  };
  const Case cases[] = {
      {L"00019700101000000044", true},          {L"00019700101000000043", true},
      {L"x00019700101000000043/abc", true},     {L"00019700101000000001", false},
      {L"0001970010100000004", false},          {L"", false},
      {L"00019700101000000045", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPhoneFolderId(c.id), c.phone) << c.id;
}

}  // namespace
