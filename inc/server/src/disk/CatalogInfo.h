#pragma once

#include <string>

// One folder of the cloud disk as a "catalogInfo" element of a reply carries it. Every text
// is the element's text exactly as the server sent it; the three integers are its decimal
// value (0 when missing or not a number). Plain value, owned by whoever holds it.
struct tagCatalogInfo {
  std::wstring catalogName;
  std::wstring catalogID;
  std::wstring catalogType;
  std::wstring isShared;
  std::wstring createTime;
  std::wstring updateTime;
  std::wstring catalogLevel;
  std::wstring shareDoneeCount;
  std::wstring ETagOprType;
  std::wstring shareFlag;
  std::wstring readFlag;
  std::wstring isCancel;
  std::wstring openType;
  std::wstring realCatalogID;
  std::wstring parentCatalogID;  // "parentCatalogID", else "parentCatalogId"
  std::wstring dirEtag;
  std::wstring tombstoned;
  std::wstring proxyID;
  int moved = 0;
  int isFixedDir = 0;
  int isSynced = 0;
  std::wstring owner;
  std::wstring modifier;
  std::wstring path;
  std::wstring shareType;
};
