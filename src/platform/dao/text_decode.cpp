#include "platform/dao/text_decode.h"

#include <QStringDecoder>

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::dao::detail {

namespace {

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Widens the 8 bytes at `in` to `out` when all are ASCII; false (and nothing written) if not.
inline bool WidenAscii8(const unsigned char* in, char16_t* out)
{
    std::uint64_t word;
    std::memcpy(&word, in, 8);
    if (word & kHighBits)
        return false;
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    for (int i = 0; i < 8; ++i)
        out[i] = in[i];
#endif
    return true;
}

} // namespace

QString DecodeUtf8(const char* text, qsizetype bytes)
{
    if (bytes <= 0)
        return QString::fromUtf8(text, bytes);
    // A UTF-8 text never needs more UTF-16 units than it has bytes.
    QString result(bytes, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(result.data());
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    qsizetype ascii = 0; // bytes known to be ASCII and written
    if (bytes >= 8) {
        while (ascii + 8 <= bytes && WidenAscii8(in + ascii, out + ascii))
            ascii += 8;
        // The last 8 bytes, overlapping what is written already: no byte is read past the end.
        if (ascii + 8 > bytes && ascii < bytes && WidenAscii8(in + bytes - 8, out + bytes - 8))
            ascii = bytes;
    }
    while (ascii < bytes && in[ascii] < 0x80) {
        out[ascii] = in[ascii];
        ++ascii;
    }
    if (ascii == bytes)
        return result;
    if (ascii == 0)
        return QString::fromUtf8(text, bytes); // as Qt decodes it, a leading byte order mark included
    // The rest starts at a character boundary, since everything before it is ASCII.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QChar* end = decoder.appendToBuffer(reinterpret_cast<QChar*>(out + ascii), QByteArrayView(text + ascii, bytes - ascii));
    result.truncate(end - result.constData());
    return result;
}

} // namespace platform::dao::detail
