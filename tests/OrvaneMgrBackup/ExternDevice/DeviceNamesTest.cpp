#include <gtest/gtest.h>

#include "ExternDevice/DeviceNames.h"

namespace {

tagDeviceInfo Device(int type, const std::wstring& label, const std::wstring& brand) {
  tagDeviceInfo device;
  device.nDeviceType = type;
  device.strLabel = label;
  device.strBrand = brand;
  device.strRootPath = L"/media/u/STICK";
  return device;
}

// A device's cloud folder is named by its kind and its label or brand, each made one safe
// name: a label cannot add a folder level nor name a parent.
TEST(DeviceNamesTest, DeviceFolderNames) {
  const struct {
    int type;
    const wchar_t* label;
    const wchar_t* brand;
    const wchar_t* name;
  } cases[] = {
      {DEVICE_REMOVABLE, L"PHOTOS", L"闪迪", L"来自-U盘-PHOTOS"},
      {DEVICE_REMOVABLE, L"", L"闪迪", L"来自-U盘-闪迪"},
      {DEVICE_FIXED, L"MY DISK", L"", L"来自-移动硬盘"},
      {DEVICE_FIXED, L"MY DISK", L"希捷", L"来自-移动硬盘-希捷"},
      {DEVICE_UNCLASSIFIED, L"", L"", L"来自-USB设备"},
      {DEVICE_REMOVABLE, L"a/b\\c:d", L"", L"来自-U盘-a_b_c_d"},
      {DEVICE_REMOVABLE, L"..", L"", L"来自-U盘-__"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetDeviceDirName(Device(c.type, c.label, c.brand)), c.name) << c.label;
  }
  EXPECT_EQ(SafeNameComponent(L"x\ty*?\"<>|"), L"x_y______");
  EXPECT_EQ(SafeNameComponent(L"."), L"_");
}

// The cloud and cache paths of a folder follow its folders below the volume's root, each a
// safe name; the root itself has none.
TEST(DeviceNamesTest, FolderPathsBelowTheRoot) {
  tagDeviceInfo device = Device(DEVICE_REMOVABLE, L"STICK", L"");
  tagDeviceFolder root;
  root.strPath = device.strRootPath;
  root.pDevice = &device;
  tagDeviceFolder sub = root;
  sub.strPath = root.strPath + L"/DCIM/100:CANON";
  sub.pParent = &root;
  EXPECT_EQ(GetRemoteDirPath(root, L"R1"), L"\\R1\\");
  EXPECT_EQ(GetCacheDirPath(root, L"/c/SN"), L"/c/SN/");
  EXPECT_EQ(GetRemoteDirPath(sub, L"R1"), L"\\R1\\DCIM\\100_CANON\\");
  EXPECT_EQ(GetCacheDirPath(sub, L"/c/SN"), L"/c/SN/DCIM/100_CANON/");
  tagDeviceFolder outside = root;
  outside.strPath = L"/elsewhere";
  EXPECT_EQ(GetRemoteDirPath(outside, L"R1"), L"\\R1\\");
}

}  // namespace
