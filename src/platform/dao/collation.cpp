#include "platform/dao/collation.h"

#include <QChar>

#include <cstdint>
#include <cstring>

namespace platform::dao::detail {

namespace {

struct LowerTable {
    unsigned char map[128];
    constexpr LowerTable() : map()
    {
        for (int i = 0; i < 128; ++i)
            map[i] = static_cast<unsigned char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    }
    constexpr unsigned char operator[](unsigned char c) const { return map[c]; }
};
constexpr LowerTable kLower;

// Decodes one code point at `p` (not past `end`); an invalid sequence yields its first byte
// mapped above the Unicode range, so it still compares consistently.
char32_t Decode(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p;
    int length = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++p;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        length = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        length = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        length = 4;
        cp = c & 0x07;
    } else {
        ++p;
        return 0x110000u + c;
    }
    if (end - p < length) {
        ++p;
        return 0x110000u + c;
    }
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return 0x110000u + c;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    p += length;
    return cp;
}

// Folds of the two-byte range (Latin, Greek, Cyrillic, ...), looked up instead of computed.
struct FoldTable {
    char16_t map[0x800];
    FoldTable()
    {
        for (char32_t c = 0; c < 0x800; ++c)
            map[c] = static_cast<char16_t>(QChar::toCaseFolded(c));
    }
};

char32_t Fold(char32_t cp)
{
    static const FoldTable table;
    if (cp < 0x800)
        return table.map[cp];
    if (cp > 0x10FFFF)
        return cp;
    return QChar::toCaseFolded(cp);
}

int Collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return CompareFolded(static_cast<const unsigned char*>(a), lengthA, static_cast<const unsigned char*>(b), lengthB);
}

} // namespace

int CompareFolded(const unsigned char* a, int lengthA, const unsigned char* b, int lengthB)
{
    // Texts often share a prefix byte for byte (or are equal): skip it, 8 bytes at a time.
    const size_t common = size_t(lengthA < lengthB ? lengthA : lengthB);
    size_t i = 0;
    while (i + 8 <= common) {
        std::uint64_t wa;
        std::uint64_t wb;
        std::memcpy(&wa, a + i, 8);
        std::memcpy(&wb, b + i, 8);
        if (wa != wb)
            break;
        i += 8;
    }
    while (i < common && a[i] == b[i])
        ++i;
    if (i == common)
        return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
    // Back to the start of the code point the first difference is in; the bytes before it are
    // the same in both, so both texts are at a code point boundary there.
    while (i > 0 && (a[i] & 0xC0) == 0x80)
        --i;

    const unsigned char* pa = a + i;
    const unsigned char* pb = b + i;
    const unsigned char* ea = a + lengthA;
    const unsigned char* eb = b + lengthB;
    while (pa < ea && pb < eb) {
        // Fast path for ASCII, which is nearly every text of an item database.
        if (*pa < 0x80 && *pb < 0x80) {
            if (*pa == *pb) {
                ++pa;
                ++pb;
                continue;
            }
            const unsigned char ca = kLower[*pa++];
            const unsigned char cb = kLower[*pb++];
            if (ca != cb)
                return ca < cb ? -1 : 1;
            continue;
        }
        const char32_t ra = Decode(pa, ea);
        const char32_t rb = Decode(pb, eb);
        if (ra == rb)
            continue;
        const char32_t ca = Fold(ra);
        const char32_t cb = Fold(rb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    // Equal when folded: order by the bytes so that equal keys sort the same way every time.
    const int bytes = std::memcmp(a, b, common);
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

int RegisterOrderCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, kOrderCollation, SQLITE_UTF8, nullptr, &Collate, nullptr);
}

} // namespace platform::dao::detail
