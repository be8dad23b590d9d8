#include "platform/dao/collation.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace platform::dao::detail {

namespace {

QLocale OrderLocale()
{
    // The C locale compares code units: take the neutral rules of English instead.
    const QLocale system;
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return system;
}

QCollator MakeCollator()
{
    QCollator collator(OrderLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    collator.setNumericMode(false);
    return collator;
}

// Nearly every text of an item database is ASCII. For ASCII texts the case-insensitive rules
// come down to comparing one weight per character (characters the rules ignore weigh 0), so
// those pairs are compared through a table taken from the collator itself; a locale whose rules
// join ASCII letters (contractions) is detected and always asks the collator.
struct AsciiWeights {
    std::array<unsigned char, 128> weight{};
    bool usable = false;

    explicit AsciiWeights(const QCollator& collator)
    {
        std::array<int, 128> chars{};
        for (int i = 0; i < 128; ++i)
            chars[size_t(i)] = i;
        const auto text = [](int c) { return QString(QChar(char16_t(c))); };
        std::stable_sort(chars.begin(), chars.end(),
                         [&](int x, int y) { return collator.compare(text(x), text(y)) < 0; });
        int rank = 0;
        int previous = -1;
        for (int c : chars) {
            if (collator.compare(text(c), QString()) == 0) {
                weight[size_t(c)] = 0;
                continue;
            }
            if (previous < 0 || collator.compare(text(previous), text(c)) != 0)
                ++rank;
            weight[size_t(c)] = static_cast<unsigned char>(rank);
            previous = c;
        }
        usable = rank < 256 && Verify(collator);
    }

    // Simple weights must give the collator's order on two-character texts too.
    bool Verify(const QCollator& collator) const
    {
        QStringList pairs;
        for (int x = 32; x < 127; ++x)
            for (int y = 32; y < 127; ++y)
                if (QChar(char16_t(x)).isLetterOrNumber() || QChar(char16_t(y)).isLetterOrNumber())
                    pairs << QString(QChar(char16_t(x))) + QChar(char16_t(y));
        // Against the neighbours of every text in the weights' order.
        std::stable_sort(pairs.begin(), pairs.end(), [&](const QString& p, const QString& q) {
            return Compare(p.toLatin1(), q.toLatin1()) < 0;
        });
        for (qsizetype i = 1; i < pairs.size(); ++i) {
            const int weights = Compare(pairs[i - 1].toLatin1(), pairs[i].toLatin1());
            const int rules = collator.compare(pairs[i - 1], pairs[i]);
            if ((weights < 0) != (rules < 0) || (weights == 0) != (rules == 0))
                return false;
        }
        return true;
    }

    int Compare(const QByteArray& a, const QByteArray& b) const
    {
        return Primary(reinterpret_cast<const unsigned char*>(a.constData()), a.size(),
                       reinterpret_cast<const unsigned char*>(b.constData()), b.size());
    }

    // The weights only, ignored characters skipped; both texts ASCII.
    int Primary(const unsigned char* a, qsizetype lengthA, const unsigned char* b, qsizetype lengthB) const
    {
        qsizetype i = 0;
        qsizetype j = 0;
        for (;;) {
            while (i < lengthA && weight[a[i]] == 0)
                ++i;
            while (j < lengthB && weight[b[j]] == 0)
                ++j;
            if (i == lengthA || j == lengthB)
                return (i == lengthA ? 0 : 1) - (j == lengthB ? 0 : 1);
            const int wa = weight[a[i++]];
            const int wb = weight[b[j++]];
            if (wa != wb)
                return wa < wb ? -1 : 1;
        }
    }
};

struct Rules {
    QCollator collator = MakeCollator();
    AsciiWeights ascii{collator};
    QStringDecoder decoder{QStringDecoder::Utf8};
};

Rules& ThreadRules()
{
    // QCollator is not meant to be shared between threads: one per thread that orders.
    thread_local Rules rules;
    return rules;
}

// UTF-8 to UTF-16 without allocating for texts of the usual length.
using Utf16 = QVarLengthArray<QChar, 256>;
QStringView Decode(QStringDecoder& decoder, const unsigned char* p, int length, Utf16& buffer)
{
    buffer.resize(length + 1);
    decoder.resetState();
    QChar* end = decoder.appendToBuffer(buffer.data(), QByteArrayView(reinterpret_cast<const char*>(p), length));
    return QStringView(buffer.data(), end - buffer.data());
}

bool IsAscii(const unsigned char* p, int length)
{
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; i < length; ++i)
        if (p[i] & 0x80)
            return false;
    return true;
}

int Collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return CompareOrdered(static_cast<const unsigned char*>(a), lengthA, static_cast<const unsigned char*>(b), lengthB);
}

} // namespace

int CompareOrdered(const unsigned char* a, int lengthA, const unsigned char* b, int lengthB)
{
    const int common = std::min(lengthA, lengthB);
    if (lengthA == lengthB && std::memcmp(a, b, size_t(common)) == 0)
        return 0;

    Rules& rules = ThreadRules();
    // Texts often share a prefix byte for byte: the same characters weigh the same, so it is
    // skipped, up to a point where both go on with an ASCII character (or end), so that no
    // accent or other mark is cut from the character it belongs to.
    int i = 0;
    if (rules.ascii.usable) {
        while (i < common && a[i] == b[i])
            ++i;
        while (i > 0 && ((i < lengthA && a[i] >= 0x80) || (i < lengthB && b[i] >= 0x80)))
            --i;
    }
    int result;
    if (rules.ascii.usable && IsAscii(a + i, lengthA - i) && IsAscii(b + i, lengthB - i)) {
        result = rules.ascii.Primary(a + i, lengthA - i, b + i, lengthB - i);
    } else {
        Utf16 bufferA;
        Utf16 bufferB;
        const QStringView textA = Decode(rules.decoder, a + i, lengthA - i, bufferA);
        const QStringView textB = Decode(rules.decoder, b + i, lengthB - i, bufferB);
        result = rules.collator.compare(textA, textB);
    }
    if (result != 0)
        return result < 0 ? -1 : 1;
    // Equal by the rules: order by the bytes so that equal keys sort the same way every time.
    const int bytes = std::memcmp(a, b, size_t(common));
    if (bytes != 0)
        return bytes < 0 ? -1 : 1;
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}

int RegisterOrderCollation(sqlite3* db)
{
    return sqlite3_create_collation_v2(db, kOrderCollation, SQLITE_UTF8, nullptr, &Collate, nullptr);
}

} // namespace platform::dao::detail
