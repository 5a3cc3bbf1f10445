#pragma once

#include <set>
#include <string>
#include <string_view>

// Where the attachments of a message land: Documents/Orvane/<account>/MMS/<message id>/<name>.
// Account and message id come from the service and must each be one safe path component;
// the folders are made one piece at a time and each must resolve (symbolic links followed)
// to a place inside the documents folder, so nothing is ever created outside it. Stateless;
// any thread. Paths are UTF-8.
class CMsgAttachmentPath {
 public:
  CMsgAttachmentPath() = delete;

  // Not empty, not "." or "..", no '/' or '\\', no control character.
  static bool IsSafeComponent(std::wstring_view text);

  // Makes documents/Orvane/account/MMS/msgId (existing folders are used as they are) and
  // stores its path in *folder; false when a piece is unsafe, cannot be made, or resolves
  // outside documents.
  static bool MakeFolder(const std::string& documents, const std::wstring& account, const std::wstring& msgId,
                         std::string* folder);

  // The file name of a content: the last component of its name ('/' and '\\' both
  // separate), control characters as '_', "attachment" in place of an empty, "." or ".."
  // one; at most 255 bytes of UTF-8 (a longer stem is shortened, its extension kept); then
  // made unique among taken ("a(1).txt", "a(2).txt", ...), which it joins.
  static std::wstring FileName(const std::wstring& contentName, std::set<std::wstring>& taken);
};
