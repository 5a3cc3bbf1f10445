#pragma once

#include "Database/CStatement.h"

// The columns T_BACKUP_REMOTE and T_EXTERNDEVICE_REMOTE share, for either row record, in
// table order: REMOTE_ID, REMOTE_PARENTID, REMOTE_NAME, REMOTE_TYPE, REMOTE_SIZE,
// REMOTE_PATH, REMOTE_ETAG, REMOTE_FILEVERSION, CATALOG_NUM, MD5, the device table's
// MODIFYTIME, TOMBSTONED.
namespace remotecols {

template <class Row>
constexpr bool kHasModifyTime = requires(const Row& row) {
  row.MODIFYTIME;
};

// Binds REMOTE_PARENTID to TOMBSTONED from position `from`; the next position.
template <class Row>
int BindTail(CStatement& st, int from, const Row& i) {
  st.Bind(from++, i.REMOTE_PARENTID);
  st.Bind(from++, i.REMOTE_NAME);
  st.Bind(from++, i.REMOTE_TYPE);
  st.Bind(from++, i.REMOTE_SIZE);
  st.Bind(from++, i.REMOTE_PATH);
  st.Bind(from++, i.REMOTE_ETAG);
  st.Bind(from++, i.REMOTE_FILEVERSION);
  st.Bind(from++, i.CATALOG_NUM);
  st.Bind(from++, i.MD5);
  if constexpr (kHasModifyTime<Row>) st.Bind(from++, i.MODIFYTIME);
  st.Bind(from++, i.TOMBSTONED);
  return from;
}

// Reads REMOTE_ID to TOMBSTONED from column `from`.
template <class Row>
void Read(const CStatement& row, int from, Row& i) {
  int c = from;
  i.REMOTE_ID = row.Text(c++);
  i.REMOTE_PARENTID = row.Text(c++);
  i.REMOTE_NAME = row.Text(c++);
  i.REMOTE_TYPE = row.Text(c++);
  i.REMOTE_SIZE = row.Size(c++);
  i.REMOTE_PATH = row.Text(c++);
  i.REMOTE_ETAG = row.Text(c++);
  i.REMOTE_FILEVERSION = row.Text(c++);
  i.CATALOG_NUM = row.Int(c++);
  i.MD5 = row.Text(c++);
  if constexpr (kHasModifyTime<Row>) i.MODIFYTIME = row.Text(c++);
  i.TOMBSTONED = row.Text(c);
}

}  // namespace remotecols
