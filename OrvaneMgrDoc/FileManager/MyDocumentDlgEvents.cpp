#include "FileManager/MyDocumentDlg.h"

bool CMyDocumentDlg::OnEventMessage(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT&) { return false; }
bool CMyDocumentDlg::OnEventTimer(plat::UINT_PTR) { return false; }
