#include "FileManager/MyDocumentDlg.h"

bool CMyDocumentDlg::OnEventMessage(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT&) { return false; }
bool CMyDocumentDlg::OnEventTimer(plat::UINT_PTR) { return false; }

int CMyDocumentDlg::OnHostCode(int, plat::WPARAM, plat::LPARAM) { return 0; }
void CMyDocumentDlg::ReleaseClipboard() {}
