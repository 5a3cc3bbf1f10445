#include "FileManager/MyDocumentDlg.h"

bool CMyDocumentDlg::OnItemMessage(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT&) { return false; }

int CMyDocumentDlg::AskUser(const std::wstring&, plat::UINT, plat::UINT) { return -1; }
void CMyDocumentDlg::ShowError(int, const std::wstring&) {}
void CMyDocumentDlg::OpenSelected() {}
void CMyDocumentDlg::DownloadSelected(bool) {}
void CMyDocumentDlg::UploadFromPicker() {}
void CMyDocumentDlg::NewFolder() {}
void CMyDocumentDlg::StartRename() {}
plat::LRESULT CMyDocumentDlg::OnRenameFile() { return 0; }
void CMyDocumentDlg::DeleteSelected() {}
void CMyDocumentDlg::OnMoveItems(plat::WPARAM, plat::LPARAM) {}
void CMyDocumentDlg::OnCancelTask() {}
void CMyDocumentDlg::ShareSelected() {}
void CMyDocumentDlg::ShareSelectedByLink() {}
