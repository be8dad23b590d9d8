#include "dao_test_support.h"

#include "platform/dao/collation.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <random>

using namespace daotest;

namespace {

int Compare(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return platform::dao::detail::CompareOrdered(reinterpret_cast<const unsigned char*>(x.constData()), int(x.size()),
                                                 reinterpret_cast<const unsigned char*>(y.constData()), int(y.size()));
}

QStringList Sorted(QStringList texts)
{
    std::sort(texts.begin(), texts.end(), [](const QString& a, const QString& b) { return Compare(a, b) < 0; });
    return texts;
}

} // namespace

// Accented capitals sort with their letter, not after "z" or "~"; case makes no difference but
// for a stable tie.
TEST(CollationTest, OrdersByTheLocalesRulesWithoutCase)
{
    EXPECT_EQ(Sorted({"zebra", "~", "Österreich", "Ärger", "apfel", "Émile", "Eber", "Übel", "Ofen", "Uhr", "Ende"}),
              QStringList({"~", "apfel", "Ärger", "Eber", "Émile", "Ende", "Ofen", "Österreich", "Übel", "Uhr", "zebra"}));
    EXPECT_EQ(Sorted({"b", "A", "a", "B"}), QStringList({"A", "a", "B", "b"})) << "equal but for case: by the bytes";
    EXPECT_EQ(Compare("Speichern", "Speichern"), 0);
    EXPECT_NE(Compare("Speichern", "speichern"), 0) << "a total order";
}

// ASCII texts are compared through a table taken from the collator: over random texts of
// ASCII, accented letters and marks, every pair must compare as the collator (then the bytes)
// says, both ways round, and the order must be the same whichever way it is reached.
TEST(CollationTest, TheAsciiShortcutAgreesWithTheCollator)
{
    QLocale locale;
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setIgnorePunctuation(false);
    const QString alphabet = QStringLiteral("aAbBeEzZ09 -_.~'\"!#@[]{}()\tä\u00c4é\u00c9\u0301ßœ");
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> length(0, 6);
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    std::uniform_int_distribution<int> asciiOnly(0, 2);
    QStringList texts;
    for (int i = 0; i < 600; ++i) {
        const bool ascii = asciiOnly(random) != 0;
        QString text = QStringLiteral("Sh");
        for (int n = length(random); n > 0; --n) {
            QChar c;
            do
                c = alphabet[pick(random)];
            while (ascii && c.unicode() >= 0x80);
            text += c;
        }
        texts << text;
    }
    for (qsizetype i = 0; i + 1 < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < std::min<qsizetype>(texts.size(), i + 40); ++j) {
            const QString& a = texts[i];
            const QString& b = texts[j];
            int expected = collator.compare(a, b);
            if (expected == 0) {
                const QByteArray x = a.toUtf8();
                const QByteArray y = b.toUtf8();
                expected = x < y ? -1 : (y < x ? 1 : 0);
            }
            const int got = Compare(a, b);
            ASSERT_EQ(got < 0, expected < 0) << a.toStdString() << " | " << b.toStdString();
            ASSERT_EQ(got == 0, expected == 0) << a.toStdString() << " | " << b.toStdString();
            ASSERT_EQ(Compare(b, a), -got);
        }
    }
}

// Through the engine: "order by" of a language column follows the same rules.
TEST_F(DaoTest, OrderByUsesTheLocalesRules)
{
    testsupport::ItemDb items({"English", "German"});
    int n = 0;
    for (const char* text : {"Zeile", "Ärger", "Abend", "~", "Öl", "Ofen", "élan", "Ende"})
        items.AddItem("F", QStringLiteral("R%1").arg(n++), {{"German", QString::fromUtf8(text)}});
    auto db = ws().OpenDatabase(items.Path());
    EXPECT_EQ(WalkQuery(*db, "select * from ItemTable order by German", "German"),
              QStringList({"~", "Abend", "Ärger", "élan", "Ende", "Ofen", "Öl", "Zeile"}));
}
