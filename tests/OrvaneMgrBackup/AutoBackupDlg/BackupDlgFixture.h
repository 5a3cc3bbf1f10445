#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AutoBackupDlg/CAutoBackupDlg.h"
#include "AutoBackupDlg/IBackupDlgHost.h"

// The dialog's host as a test sees it: every call noted, answers set beforehand.
struct FakeDlgHost : IBackupDlgHost {
  const plat::ui::Image* SmallIcon(const std::wstring&, bool) override { return nullptr; }
  void ReportOverallState(int state) override { states.push_back(state); }
  void ShowInFolder(const std::wstring& path) override { shown.push_back(path); }
  void PublishWindow(plat::HWND window) override { published = window; }
  bool ProcessorRunning() override { return running; }
  std::wstring UnavailableText() override { return unavailable; }
  bool AddAutoBackupDir(const std::wstring& path, const std::wstring& parentId) override {
    commands.push_back(L"add " + path + L" " + parentId);
    return true;
  }
  bool PauseBackupDir(const std::wstring& path) override { return Note(L"pause ", path); }
  bool ResumeBackupDir(const std::wstring& path) override { return Note(L"resume ", path); }
  bool CancelBackupDir(const std::wstring& path) override { return Note(L"cancel ", path); }
  bool GetCloudLocation(const std::wstring& path, std::wstring& remoteId, std::wstring& parentId) override {
    remoteId = L"R:" + path;
    parentId = L"P";
    return true;
  }
  void ShowCloudFolder(const std::wstring& parentId, const std::wstring& folderId) override {
    commands.push_back(L"cloud " + parentId + L" " + folderId);
  }
  bool ChooseLocalFolder(plat::HWND, std::wstring& folder) override {
    ++chooserRuns;
    if (chosen.empty()) return false;
    folder = chosen;
    return true;
  }
  bool PickCloudFolder(plat::HWND, std::wstring& folderId) override {
    folderId = cloudId;
    return picked;
  }
  int ShowBox(plat::HWND, const std::wstring& text, const std::wstring&, plat::UINT, plat::UINT) override {
    boxes.push_back(text);
    if (whileBoxShows) whileBoxShows();
    return boxAnswer;
  }
  void RecordUsage(const std::wstring& key) override { usage.push_back(key); }

  bool Note(const wchar_t* verb, const std::wstring& path) {
    commands.push_back(verb + path);
    return true;
  }

  std::vector<int> states;
  std::vector<std::wstring> shown, commands, boxes, usage;
  plat::HWND published = nullptr;
  bool running = true;
  std::wstring unavailable;
  int chooserRuns = 0;
  std::wstring chosen;
  std::wstring cloudId = L"CLOUD1";
  bool picked = true;
  int boxAnswer = 1;
  std::function<void()> whileBoxShows;  // what the user does while a box is open
};

class BackupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A notice of the engine as it posts one, and handled.
  void Reply(plat::UINT message, int code, const std::wstring& path, int state, int remaining = -1,
             int failures = 0, const std::wstring& time = L"2026-12-16 12:00:00");
  // A left click at a point of the dialog, or of the list (its client coordinates).
  void ClickDialog(QPoint point);
  void ClickList(QPoint point);
  void MoveList(QPoint point);
  // The middle of a row's button at position 0 or 1 of the state column.
  QPoint ButtonPoint(int row, int position);
  void Shot(const std::string& name);

  FakeDlgHost host;
  std::unique_ptr<CAutoBackupDlg> dlg;
};
