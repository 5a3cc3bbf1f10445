/*
 * Ties store and dialog together for one modal run; the store is declared first so that it
 * outlives the dialog.
 */
#include "ProxyDlg/RunProxyDlg.h"

#include "ProxyDlg/CProxyDlg.h"
#include "ProxyDlg/ModuleProxyStore.h"

plat::ui::INT_PTR RunProxyDlg(plat::HWND parent, IModule* doc) {
  ModuleProxyStore store(doc);
  CProxyDlg dialog(store);
  return dialog.DoModal(parent);
}
