#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Usb/VolumeIdentity.h"
#include "plat/Text.h"

namespace {

// FAT and exFAT serials, and the low half of an NTFS serial, in decimal as the volume
// information gives them; other ids as they are.
TEST(VolumeIdentityTest, VolumeSerials) {
  EXPECT_EQ(periph::VolumeSerialText("1234-ABCD"), L"305441741");
  EXPECT_EQ(periph::VolumeSerialText("5e6f-7a8b"), L"1584364171");
  EXPECT_EQ(periph::VolumeSerialText("0123456789ABCDEF"), L"2309737967");
  EXPECT_EQ(periph::VolumeSerialText("0b1c9e0e-7d55-4a9a-9f54-1c1d2e3f4a5b"), L"0b1c9e0e-7d55-4a9a-9f54-1c1d2e3f4a5b");
  EXPECT_EQ(periph::VolumeSerialText("12G4-ABCD"), L"12G4-ABCD");
}

// The brand word, then its Chinese name where the table has one (case ignored).
TEST(VolumeIdentityTest, Brands) {
  struct Case {
    const char* vendor;
    const wchar_t* shown;
  } const cases[] = {{"SanDisk", L"闪迪"},   {"KINGSTON", L"金士顿"}, {"Kingston_DataTraveler", L"金士顿"},
                     {"Seagate", L"希捷"},   {"WD", L"西部数据"},     {"Generic", L"Generic"},
                     {"Netac Tech", L"朗科"}, {"", L""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vendor);
    EXPECT_EQ(periph::TranslateBrand(periph::BrandWord(c.vendor)), c.shown);
  }
}

// Labels that one begins another's get the kernel name in parentheses; a label alone on
// its disk stays as it is, even when empty.
TEST(VolumeIdentityTest, AlikeLabelsAreToldApart) {
  struct Case {
    std::vector<std::wstring> labels;    // new volumes sdb1, sdb2, ...
    std::vector<std::wstring> current;   // labels of volumes already announced
    std::vector<std::wstring> expected;
  } const cases[] = {
      {{L"DATA", L"DATA"}, {}, {L"DATA(sdb1)", L"DATA(sdb2)"}},
      {{L""}, {}, {L""}},
      {{L"", L""}, {}, {L"(sdb1)", L"(sdb2)"}},
      {{L"DATA", L"DATA2"}, {}, {L"DATA(sdb1)", L"DATA2"}},
      {{L"PHOTO", L"MUSIC"}, {}, {L"PHOTO", L"MUSIC"}},
      {{L"DATA"}, {L"DATA(sdb9)"}, {L"DATA(sdb1)"}},
  };
  for (const Case& c : cases) {
    std::vector<tagDeviceInfo> records(c.labels.size()), current(c.current.size());
    std::vector<std::pair<tagDeviceInfo*, std::wstring>> added;
    std::vector<tagDeviceInfo*> present;
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      records[i].strLabel = c.labels[i];
      added.push_back({&records[i], L"sdb" + std::to_wstring(i + 1)});
    }
    for (std::size_t i = 0; i < c.current.size(); ++i) {
      current[i].strLabel = c.current[i];
      present.push_back(&current[i]);
    }
    periph::DistinguishLabels(added, present);
    for (std::size_t i = 0; i < records.size(); ++i) {
      SCOPED_TRACE(plat::ToUtf8(c.labels[i]));
      EXPECT_EQ(records[i].strLabel, c.expected[i]);
    }
  }
}

}  // namespace
