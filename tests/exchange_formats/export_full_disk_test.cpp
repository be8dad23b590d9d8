// The exports on a disk that fills up near the end of the file: wherever the last bytes fail
// (a write, or the flush when the file is closed), the old file stays as it was and the user
// is told that the file could not be written.

#include "formats_fixture.h"
#include "support/full_disk.h"

#include <QDir>

#include <functional>

namespace {

using formatstest::FormatsTest;

using Writer =
    std::function<exchange::Outcome(const exchange::ExchangeChoice&, exchange::Progress&, exchange::ExchangeHost&)>;

class ExportFullDisk : public FormatsTest {
protected:
    void SetUp() override
    {
        FormatsTest::SetUp();
        // Each writer writes some 15 to 30 KB: several 4 KB blocks.
        for (int i = 0; i < 150; ++i) {
            const QString key = QStringLiteral("Key %1").arg(i, 3, 10, QLatin1Char('0'));
            work.AddForm(key, {{"English", "Form " + key}, {"German", QString(60, u'f')}});
            work.AddItem(key, key, {{"English", "Text " + key}, {"German", QString(60, u'i')}});
            work.AddInfo(key, {{"English", "Title " + key}, {"German", QString(40, u't')},
                               {"EnglishInfo", QString(30, u'e')}, {"GermanInfo", QString(40, u'g')}});
        }
        OpenWork();
    }
};

TEST_F(ExportFullDisk, AtEveryBlockBoundaryNearTheEndTheOldFileStaysAndTheFailureIsTold)
{
    struct Case {
        const char* name;
        Writer write;
    };
    auto csv = [](auto writer) {
        return [writer](const exchange::ExchangeChoice& choice, exchange::Progress& progress,
                        exchange::ExchangeHost& host) {
            int count = 0;
            return writer(count, choice.FilePath, choice, progress, host);
        };
    };
    const Case cases[] = {
        {"ASCII",
         [](const exchange::ExchangeChoice& choice, exchange::Progress& progress, exchange::ExchangeHost& host) {
             return exchange::Export(choice.Language, choice, progress, host);
         }},
        {"CSV text", csv(exchange::ExportCSV)},
        {"CSV form", csv(exchange::ExportCSVForm)},
        {"CSV info", csv(exchange::ExportCSVInfo)},
    };
    const QByteArray old = "the old file\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = Choice("out.txt", "German");
        // The whole file, written without a limit.
        QFile::remove(choice.FilePath);
        ASSERT_TRUE(c.write(choice, progress, exchangeHost).Ok());
        const QByteArray whole = Bytes(choice.FilePath);
        const qint64 size = whole.size();
        ASSERT_GT(size, 3 * 4096);

        // A block boundary, a byte before and after it, for the last blocks of the file, and
        // the file's last byte.
        std::vector<qint64> limits{size - 1};
        for (qint64 boundary = (size - 1) / 4096 * 4096; boundary > 0 && boundary >= size - 3 * 4096; boundary -= 4096) {
            for (qint64 limit : {boundary - 1, boundary, boundary + 1}) {
                if (limit < size)
                    limits.push_back(limit);
            }
        }
        for (qint64 limit : limits) {
            SCOPED_TRACE(limit);
            files.WriteFile("out.txt", old);
            const size_t seen = exchangeHost.Messages().size();
            exchange::Outcome outcome;
            {
                testsupport::FullDisk full(static_cast<rlim_t>(limit));
                outcome = c.write(choice, progress, exchangeHost);
            }
            EXPECT_TRUE(outcome.Failed);
            ASSERT_EQ(exchangeHost.Messages().size(), seen + 1);
            EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains("could not be written"));
            EXPECT_TRUE(exchangeHost.Messages()[seen].Prompt.contains(choice.FilePath));
            EXPECT_EQ(exchangeHost.Messages()[seen].Notice, exchange::Notice::Failure);
            EXPECT_EQ(Bytes(choice.FilePath), old);
            EXPECT_EQ(QDir(files.Path()).entryList(QDir::Files), QStringList{"out.txt"});
        }

        // Room for exactly the file: it is written whole.
        files.WriteFile("out.txt", old);
        exchange::Outcome outcome;
        {
            testsupport::FullDisk full(static_cast<rlim_t>(size));
            outcome = c.write(choice, progress, exchangeHost);
        }
        EXPECT_TRUE(outcome.Ok());
        EXPECT_EQ(Bytes(choice.FilePath), whole);
    }
}

} // namespace
