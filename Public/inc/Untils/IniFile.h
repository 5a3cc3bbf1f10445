#pragma once

#include <map>
#include <string>

// One ini file, read and written through the platform's profile functions (plat/Ini.h):
// names compare without case, a file in the program folder is read through the per-user
// copy first and written to it. Holds only the path; copies copy the path.
class CIniFile {
 public:
  CIniFile() = default;
  virtual ~CIniFile() = default;
  CIniFile(const CIniFile&) = default;
  CIniFile& operator=(const CIniFile&) = default;

  // Stores the path either way; true when it names an existing file that is not a folder
  // (letter case of the file name ignored).
  bool SetPath(const std::wstring& path);
  const std::wstring& GetPath() const { return path_; }

  // The value, at most 255 characters; empty when the file, section or key is missing.
  std::wstring ReadString(const std::wstring& section, const std::wstring& key) const;
  // Creates the file and the section as needed; the outcome is not reported.
  void WriteString(const std::wstring& section, const std::wstring& key, const std::wstring& value) const;
  // Replaces entries with the section's "key=value" lines (a line without '=' is its own
  // key and value; a later key overwrites an earlier one) and answers their number; 0 with
  // entries untouched when the section is missing or empty.
  int ReadSection(const std::wstring& section, std::map<std::wstring, std::wstring>& entries) const;

 private:
  std::wstring path_;
};
