#include "mfcctrl/GDIPlus.h"

namespace {

plat::ULONG_PTR g_gdiplusToken = 0;

// Image decoding needs no start-up on this platform: a start-up only hands out a fresh
// non-zero token, and a shutdown has nothing to end.
void StartImageLibrary(plat::ULONG_PTR* token) {
  static plat::ULONG_PTR lastToken = 0;
  *token = ++lastToken;
}

void ShutdownImageLibrary(plat::ULONG_PTR /*token*/) {}

}  // namespace

CGDIPlus::CGDIPlus() {
  g_gdiplusToken = 0;
  StartImageLibrary(&g_gdiplusToken);
}

CGDIPlus::~CGDIPlus() {
  if (g_gdiplusToken != 0) ShutdownImageLibrary(g_gdiplusToken);
}

plat::ULONG_PTR CGDIPlus::Token() { return g_gdiplusToken; }
