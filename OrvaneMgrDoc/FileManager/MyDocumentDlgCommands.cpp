#include "FileManager/MyDocumentDlg.h"

bool CMyDocumentDlg::OnCommandMessage(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT&) { return false; }

void CMyDocumentDlg::SetToolbarState(int) {}
