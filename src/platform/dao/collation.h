#pragma once

// The ordering of "order by": case-insensitive over all of Unicode (simple case folding of
// every code point), with a binary comparison breaking ties so the order is total.

#include <sqlite3.h>

namespace platform::dao::detail {

inline constexpr const char* kOrderCollation = "ZAV_UNICASE";

// Compares two UTF-8 texts; < 0, 0 or > 0. Invalid bytes compare by their value.
int CompareFolded(const unsigned char* a, int lengthA, const unsigned char* b, int lengthB);

// Registers the collation on a connection; returns SQLite's result code.
int RegisterOrderCollation(sqlite3* db);

} // namespace platform::dao::detail
