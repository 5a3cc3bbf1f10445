#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Cache/Db/CSqliteManager.h"

// Cache.db read over a connection of the tool's own, beside the cache thread's: the counts
// of its rows and whether a folder still has one.
class CacheRows {
 public:
  explicit CacheRows(const std::wstring& dbPath);

  // The folder rows besides the root's, and the file rows; false when Cache.db cannot be read.
  bool Count(std::int64_t* folders, std::int64_t* files);
  bool HasFolder(const std::wstring& id);

 private:
  // The first column of the statement's first row, its parameters bound to values in order.
  bool Scalar(std::u16string_view sql, const std::vector<std::wstring>& values, std::int64_t* result);

  CSqliteManager db_;
  bool open_ = false;
};
