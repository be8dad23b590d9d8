#include "platform/dao/text_decode.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <random>

using platform::dao::detail::DecodeUtf8;

namespace {

void ExpectSameAsQt(const QByteArray& bytes)
{
    const QString ours = DecodeUtf8(bytes.constData(), bytes.size());
    const QString qt = QString::fromUtf8(bytes);
    ASSERT_EQ(ours, qt) << "bytes: " << bytes.toHex(' ').constData();
    EXPECT_EQ(ours.size(), qt.size());
}

} // namespace

TEST(DecodeUtf8, GivesWhatQtGivesForEveryKindOfText)
{
    const char* const cases[] = {
        "",
        "a",
        "Discount",
        "exactly8",
        "fifteen chars!!",
        "sixteen chars!!!",
        "a text of more than thirty-two characters, all ASCII",
        "K\xC3\xA4se",                                  // umlaut after ASCII
        "\xC3\xA4rger",                                 // umlaut first
        "Stra\xC3\x9F" "e und Pl\xC3\xA4tze, ganz lang genug", // non-ASCII inside the first 8 bytes
        "ASCII for sixteen+ bytes, then \xE2\x82\xAC",  // euro sign after a whole block
        "emoji \xF0\x9F\x98\x80 in the middle",         // a surrogate pair
        "\xEF\xBB\xBF" "starts with a byte order mark", // Qt leaves out a leading BOM
        "mark \xEF\xBB\xBF in the middle",              // and keeps one inside
        "bad \xFF byte",                                // not UTF-8
        "cut at the end \xE2\x82",                      // an incomplete sequence last
        "overlong \xC0\xAF slash",
        "surrogate \xED\xA0\x80 half",
        "\x80",
    };
    for (const char* text : cases)
        ExpectSameAsQt(QByteArray(text));
    // A NUL inside a text is a character like any other.
    ExpectSameAsQt(QByteArray("nul\0inside, long enough", 23));
}

TEST(DecodeUtf8, RandomBytesDecodeAsQtDecodesThem)
{
    std::mt19937 random(20261216);
    // Mostly ASCII with now and then a lead or continuation byte, at every length around the
    // 8-byte steps.
    const unsigned char pool[] = {'a', 'Z', ' ', '0', 0x7F, 0xC3, 0xA4, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x80, 0xFF, 0xEF, 0xBB, 0xBF};
    for (int round = 0; round < 20000; ++round) {
        QByteArray bytes;
        const int length = int(random() % 40);
        const bool mostlyAscii = round % 2 == 0;
        for (int i = 0; i < length; ++i) {
            const unsigned pick = random() % (mostlyAscii && random() % 8 ? 5 : sizeof pool);
            bytes.append(char(pool[pick]));
        }
        ExpectSameAsQt(bytes);
        if (HasFatalFailure())
            return;
    }
}
