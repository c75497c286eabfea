// StrPairArray_S.h: a growable array of {first text, second text, state} items: folder
// listings ({name with extension, extension}), the project's attachment list and the
// icon sets' entries (state 0 saved, 1 added, 2 deleted).
// Project layer; used by the project folders, the project manager and the icon managers.
// Reads past the end give the empty text (or state 0); writes past the end do nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

struct StrPairArray_S {
  struct Item_S {
    zqStrW_C first;
    zqStrW_C second;
    int32_t state = 0;
  };

  // Drops every item and reserves room for n; the count becomes 0.
  void Reset(int32_t n);
  void Clear() { Reset(0); }
  // Appends an item in state 0; returns its index. Grows to twice the count (32 when
  // empty) when full.
  int32_t Add(const char16_t* first, const char16_t* second);
  void Set(int32_t i, const char16_t* first, const char16_t* second);
  void SetState(int32_t i, int32_t state);

  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  zqStrW_C GetFirst(int32_t i) const;
  zqStrW_C GetSecond(int32_t i) const;
  int32_t GetState(int32_t i) const;

private:
  bool i_InRange(int32_t i) const { return i >= 0 && i < GetCount(); }

  std::vector<Item_S> m_items;
};
