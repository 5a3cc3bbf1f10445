/*
 * Checks how periph objects are made from a class id, first by calling the factory linked into the
 * test, then through the built shared library. The first test runs a table of ids and uses each
 * object made through its interface before releasing it. The second reads the library's symbol
 * table with nm, then loads the library and drives a facade from Init to Release.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Module/ClassTable.h"
#include "PeriphService/PeriphObject.h"
#include "plat/DynamicLibrary.h"
#include "plat/Folders.h"
#include "support/ProgramRun.h"
#include "support/TempHome.h"

namespace {

// Each class id, in any letter case, makes its class; others make nothing.
TEST(ClassTableTest, MakesTheClassesByClassId) {
  support::TempHome home;
  struct Case {
    std::wstring clsid;
    plat::HRESULT result;
  } const cases[] = {
      {CLSID_Interface, plat::S_OK},
      {L"{6c3d8b97-3257-4f3e-95f7-240e5b43152c}", plat::S_OK},
      {CLSID_WPDDeviceInterface, plat::S_OK},
      {L"{1BD7A87A-DBE3-4146-926E-32BEE4B30B5B}", plat::CLASS_E_CLASSNOTAVAILABLE},
      {L"", plat::CLASS_E_CLASSNOTAVAILABLE},
  };
  for (const Case& c : cases) {
    // Starts as a non-null marker, so a refused id passes only if the factory itself writes null.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(periph::CreateByClassId(c.clsid.c_str(), &object), c.result);
    EXPECT_EQ(object != nullptr, c.result == plat::S_OK);
    if (object == nullptr) continue;
    // The interface of the class: all three answer IsThisDevice for a null record.
    auto* component = static_cast<IDeviceInterface*>(object);
    // A void pointer must be cast back to the interface it was made from; the facade's is
    // IInterface, which then converts to the base pointer.
    if (c.clsid == CLSID_Interface) component = static_cast<IInterface*>(object);
    EXPECT_EQ(component->IsThisDevice(nullptr), plat::S_FALSE);
    component->Release();
  }
  EXPECT_EQ(periph::CreateByClassId(CLSID_Interface, nullptr), plat::E_POINTER);
  void* object = nullptr;
  EXPECT_EQ(periph::CreateByClassId(nullptr, &object), plat::CLASS_E_CLASSNOTAVAILABLE);
}

// The library exports its factory and nothing else; the facade made through it works.
TEST(ClassTableTest, LibraryExportsOnlyTheFactory) {
  support::TempHome home;
  const std::string library = support::ProgramFile("libPeriphService.so");
  const support::ProgramRun symbols = support::RunProgram({"nm", "-D", "--defined-only", library});
  ASSERT_EQ(symbols.exitCode, 0);
  EXPECT_EQ(symbols.output.find("PeriphCreateInstance"), symbols.output.rfind("PeriphCreateInstance"));
  std::size_t exported = 0;
  // nm marks a global code symbol with T, so each " T " is one exported function; ++at moves past
  // the match just counted.
  for (std::size_t at = 0; (at = symbols.output.find(" T ", at)) != std::string::npos; ++at) ++exported;
  EXPECT_EQ(exported, 1u) << symbols.output;

  plat::DynamicLibrary loaded;
  ASSERT_TRUE(loaded.Load(library)) << loaded.Error();
  using Factory = plat::HRESULT (*)(const wchar_t*, void**);
  auto create = reinterpret_cast<Factory>(loaded.Symbol("PeriphCreateInstance"));
  ASSERT_NE(create, nullptr);
  void* object = nullptr;
  ASSERT_EQ(create(CLSID_Interface, &object), plat::S_OK);
  auto* facade = static_cast<IInterface*>(object);
  // The empty VARIANT carries no client callbacks, and Init still succeeds.
  EXPECT_EQ(facade->Init(plat::VARIANT{}), plat::S_OK);
  EXPECT_EQ(facade->Reflash(), plat::S_OK);
  EXPECT_EQ(facade->MonitorDevices(), plat::S_OK);
  EXPECT_EQ(facade->StopMonitor(), plat::S_OK);
  facade->Release();
}

}  // namespace
