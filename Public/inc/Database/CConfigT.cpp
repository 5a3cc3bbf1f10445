/*
 * Reads and writes named settings as text pairs, one row per name, each call with its own
 * statement.
 */
#include "Database/CConfigT.h"

#include "Database/CStatement.h"
#include "Database/RowReads.h"

bool CConfigT::CreateTable() {
  return ExecStatement(u"CREATE TABLE T_CONFIG( CONFIG_NAME TEXT PRIMARY KEY DEFAULT '', CONFIG_VALUE TEXT DEFAULT '' )");
}

// CONFIG_NAME is the primary key, so a name already stored makes this fail instead of replacing
// the value.
bool CConfigT::Insert(const tagConfigItem& item) {
  CStatement st(*this, u"INSERT INTO T_CONFIG VALUES( ?, ? )");
  st.BindAll(item.name, item.value);
  return st.Run();
}

// Changes an existing name only; an unknown name matches no row and is not added.
bool CConfigT::Update(const tagConfigItem& item) {
  CStatement st(*this, u"UPDATE T_CONFIG SET CONFIG_VALUE = ? WHERE CONFIG_NAME = ?");
  st.BindAll(item.value, item.name);
  return st.Run();
}

bool CConfigT::Select(tagConfigItem& item) {
  CStatement st(*this, u"SELECT * FROM T_CONFIG WHERE CONFIG_NAME = ?");
  st.BindAll(item.name);
  // Column 1 is the value; the name is already in item as the search key.
  return dbrows::ReadEachRow(st, item, [](const CStatement& row, tagConfigItem& out) { out.value = row.Text(1); });
}

bool CConfigT::SelectAll(std::vector<tagConfigItem>& list) {
  CStatement st(*this, u"SELECT * FROM T_CONFIG");
  return dbrows::AppendRows(st, list, [](const CStatement& row, tagConfigItem& out) {
    out.name = row.Text(0);
    out.value = row.Text(1);
  });
}
