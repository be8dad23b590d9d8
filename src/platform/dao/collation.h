#pragma once

// The ordering of "order by": the rules of the user's locale (ICU, through QCollator),
// case-insensitive, with a binary comparison breaking ties so the order is total. So "Ä" sorts
// with "A" and "É" with "E", never after "z".

#include <sqlite3.h>

namespace platform::dao::detail {

inline constexpr const char* kOrderCollation = "ZAV_UNICASE";

// Compares two UTF-8 texts; < 0, 0 or > 0.
int CompareOrdered(const unsigned char* a, int lengthA, const unsigned char* b, int lengthB);

// Registers the collation on a connection; returns SQLite's result code.
int RegisterOrderCollation(sqlite3* db);

} // namespace platform::dao::detail
