#include "FileManager/MyDocumentDlg.h"

bool CMyDocumentDlg::OnNavigationMessage(plat::UINT, plat::WPARAM, plat::LPARAM, plat::LRESULT&) { return false; }
bool CMyDocumentDlg::OnNavigationTimer(plat::UINT_PTR) { return false; }

void CMyDocumentDlg::OpenFolder(const std::wstring&, const std::wstring&) {}
void CMyDocumentDlg::OnClicdeBackAddrBtn() {}
void CMyDocumentDlg::OnClickedForwardAddrBtn() {}
void CMyDocumentDlg::GoHome() {}
plat::LRESULT CMyDocumentDlg::OnEditChange(plat::WPARAM, plat::LPARAM) { return 0; }
bool CMyDocumentDlg::EnterCategory(const std::wstring&, int) { return false; }
void CMyDocumentDlg::SwitchCategory(int) {}
void CMyDocumentDlg::SetViewMode(int) {}
void CMyDocumentDlg::UpdateOutLinkButtons() {}
void CMyDocumentDlg::CheckShareLink() {}
void CMyDocumentDlg::CancelShareLinks() {}
void CMyDocumentDlg::CopyShareLinks() {}
void CMyDocumentDlg::OnOutLinkViewDBLButtonUp() {}
void CMyDocumentDlg::OpenSelectedLocation() {}
void CMyDocumentDlg::RemoveFromHistory(const std::vector<std::wstring>&) {}
void CMyDocumentDlg::CollapseHistory() {}
