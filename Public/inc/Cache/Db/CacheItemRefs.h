#pragma once

#include <initializer_list>
#include <vector>

#include "Cache/CacheItem.h"

// The items a list operation of Cache.db reads, from an owning list or from pointers, in
// order. Borrows them: the items must outlive the view; null pointers are kept as given.
class CacheItemRefs {
 public:
  CacheItemRefs(const CacheItemList& items);  // implicit: every list form passes as it is
  CacheItemRefs(const std::vector<CacheItem*>& items) : m_items(items.begin(), items.end()) {}
  CacheItemRefs(const std::vector<const CacheItem*>& items) : m_items(items) {}
  CacheItemRefs(std::initializer_list<const CacheItem*> items) : m_items(items) {}

  auto begin() const { return m_items.begin(); }
  auto end() const { return m_items.end(); }
  bool empty() const { return m_items.empty(); }
  std::size_t size() const { return m_items.size(); }

 private:
  std::vector<const CacheItem*> m_items;
};
