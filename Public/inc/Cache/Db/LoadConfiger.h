#pragma once

#include <map>
#include <string>

// The side-bar category of a file name's extension, after the sections of icons.ini:
// 3 video ("SIDEBARVIDEO_CONFIG"), 2 music ("SIDEBARMUSIC_CONFIG"), 1 pictures
// ("SIDEBARPIC_CONFIG"), 4 documents ("SIDEBARDOC_CONFIG"), 0 none. The keys of a section
// are the extensions, lower case with their dot. Sections are read in that order and the
// reading stops at the first missing or empty one; a key in several sections keeps the last.
//
// Loaded once and only read afterwards: any thread may ask.
class LoadConfiger {
 public:
  // The one of the module, loaded from icons.ini in the program folder on the first call
  // (once, whichever threads call at the same time); lives until the module unloads.
  static const LoadConfiger& GetInstance();

  // Loads the given file (a missing file, or an empty path, leaves every name without
  // category).
  explicit LoadConfiger(const std::wstring& iniPath);
  virtual ~LoadConfiger() = default;
  LoadConfiger(const LoadConfiger&) = delete;
  LoadConfiger& operator=(const LoadConfiger&) = delete;

  // The category of the text from the name's last "." on, in lower case; 0 for a name
  // without ".".
  int GetFileStyle(const std::wstring& name) const;

 private:
  void Load(const std::wstring& iniPath);

  std::map<std::wstring, int> m_styles;  // extension to category
};
