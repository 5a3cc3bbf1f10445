/*
 * Borrows a raw pointer from each entry; ownership stays with the list.
 */
#include "Cache/Db/CacheItemRefs.h"

CacheItemRefs::CacheItemRefs(const CacheItemList& items) {
  m_items.reserve(items.size());
  for (const CacheItemPtr& item : items) m_items.push_back(item.get());
}
