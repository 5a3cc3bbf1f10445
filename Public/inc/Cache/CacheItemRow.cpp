/*
 * Turns the current row of a select into a new folder or file item. Each reader creates the item,
 * then a RowCursor hands out the columns strictly in order, and Finished decides at the end
 * whether the row is usable. The order of the calls is therefore the column layout: adding,
 * removing or swapping one shifts every later field. The readers neither step nor finalize the
 * statement, which stays the caller's.
 */
#include "Cache/CacheItemRow.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "plat/Text.h"

namespace {

constexpr std::int32_t kRowSelectedBit = 0x10000;

// Columns of the current row read in order, from column 0; a NULL text spoils the row.
class RowCursor {
 public:
  explicit RowCursor(sqlite3_stmt* statement) : m_statement(statement) {}

  bool Ok() const { return m_ok; }

  // The column is consumed even when its text is NULL, so the following reads stay aligned. The
  // failure sticks until Finished looks at it.
  void Text(std::wstring& out) {
    const int column = m_next++;
    const void* text = sqlite3_column_text16(m_statement, column);
    if (text == nullptr) {
      m_ok = false;
      return;
    }
    // The byte count must be asked after the text16 call, which may convert the value and so
    // change its size. Two bytes make one unit: 6 bytes give 3.
    const auto units = static_cast<std::size_t>(sqlite3_column_bytes16(m_statement, column)) / 2;
    out = plat::FromUtf16(std::u16string_view(static_cast<const char16_t*>(text), units));
  }
  // Unlike text, a NULL number does not spoil the row; SQLite reads it as 0.
  void Int(std::int32_t& out) { out = sqlite3_column_int(m_statement, m_next++); }
  void Short(short& out) { out = static_cast<short>(sqlite3_column_int(m_statement, m_next++)); }
  void Int64(std::int64_t& out) { out = sqlite3_column_int64(m_statement, m_next++); }
  void Double(double& out) { out = sqlite3_column_double(m_statement, m_next++); }
  // Steps over a column without reading it; leaving the call out would shift all later fields.
  void Skip() { ++m_next; }

 private:
  sqlite3_stmt* m_statement;
  int m_next = 0;
  bool m_ok = true;
};

// The three 16-bit columns that follow the kind, in both tables' orders.
void ReadCounters(RowCursor& row, CacheItem& item) {
  row.Short(item.ShareType);
  row.Short(item.Progress);
  row.Short(item.BeRead);
}

template <class Item>
std::unique_ptr<Item> Finished(RowCursor& row, std::unique_ptr<Item> item) {
  if (!row.Ok()) return nullptr;
  // Clears just this bit and leaves the others: 0x10005 becomes 5.
  item->State &= ~kRowSelectedBit;
  return item;
}

}  // namespace

std::unique_ptr<CacheFolder> ReadCatalogRow(sqlite3_stmt* statement) {
  if (statement == nullptr) return nullptr;
  auto item = std::make_unique<CacheFolder>();
  RowCursor row(statement);
  row.Text(item->Id);
  row.Text(item->Name);
  row.Text(item->UpdateTime);
  row.Text(item->ParentId);
  row.Text(item->Path);
  row.Text(item->Etage);
  row.Int(item->State);
  ReadCounters(row, *item);
  row.Double(item->ContentSize);
  row.Int64(item->QueryTime);
  row.Int(item->BeModified);
  row.Int(item->SortInfo);
  row.Short(item->IsComplete);
  // The kind is already fixed by the class created above, so the stored value is passed over.
  row.Skip();  // IsFile
  row.Short(item->IsShared);
  row.Text(item->NamePath);
  row.Int(item->CatalogLevel);
  row.Short(item->Style);
  return Finished(row, std::move(item));
}

std::unique_ptr<CacheFile> ReadFileRow(sqlite3_stmt* statement) {
  if (statement == nullptr) return nullptr;
  auto item = std::make_unique<CacheFile>();
  RowCursor row(statement);
  row.Text(item->Id);
  row.Text(item->Name);
  row.Text(item->UpdateTime);
  row.Text(item->ParentId);
  row.Text(item->Etage);
  row.Int(item->State);
  ReadCounters(row, *item);
  row.Double(item->ContentSize);
  row.Text(item->ThumbnailUrl);
  row.Text(item->FileVersion);
  row.Int(item->hType);
  row.Int(item->Thumbnail);
  row.Text(item->Digest);
  row.Text(item->BigThumbnailUrl);
  row.Short(item->Style);
  row.Skip();  // IsFile
  row.Short(item->IsShared);
  row.Text(item->NamePath);
  return Finished(row, std::move(item));
}
