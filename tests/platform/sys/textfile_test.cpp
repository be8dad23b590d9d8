/*
 * Tests TextFile, which reads and writes text files line by line through a code page. Written
 * lines end with CR LF, and reading splits lines on CR LF, a lone CR or a lone LF by the rules the
 * cases spell out. Text is converted with the code page set by SetCodePage or, when that is empty,
 * the one SystemCodePage takes from the locale. EnvVar and CodePage guard the environment and the
 * code page for a scope; the TextFiles fixture pins UTF-8 unless a test overrides it, and its
 * readAll helper also checks that reading past the end throws. Failures surface as
 * platform::Error.
 */
#include "platform/error.h"
#include "platform/sys/textfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <optional>

namespace {

using platform::textfile::TextFile;

// Sets an environment variable for one test and restores it.
class EnvVar {
public:
    // The previous value is remembered only if the variable was set, so the destructor can unset
    // it instead of leaving it empty.
    EnvVar(const char* name, const QByteArray& value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            previous_ = qgetenv(name);
        qputenv(name, value);
    }
    ~EnvVar()
    {
        if (previous_)
            qputenv(name_, *previous_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the guard; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<QByteArray> previous_;
};

// Uses a code page for one test.
class CodePage {
public:
    explicit CodePage(const QString& name) { platform::textfile::SetCodePage(name); }
    // An empty name goes back to the locale's code page.
    ~CodePage() { platform::textfile::SetCodePage(QString()); }
};

class TextFiles : public ::testing::Test {
protected:
    QString file(const QString& name = "file.txt") const { return dir.filePath(name); }

    // A failed ASSERT here leaves only this helper, not the test.
    void writeBytes(const QByteArray& bytes, const QString& name = "file.txt") const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray bytes(const QString& name = "file.txt") const
    {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList readAll(const QString& name = "file.txt") const
    {
        TextFile in(file(name), TextFile::Input);
        QStringList lines;
        // Reads until Eof, then one more ReadLine must throw, so every test that uses readAll also
        // checks the end-of-file error.
        while (!in.Eof())
            lines << in.ReadLine();
        EXPECT_THROW(in.ReadLine(), platform::Error);
        in.Close();
        return lines;
    }

    QTemporaryDir dir;
    // Declared after dir, so the code page is reset before the folder is removed.
    CodePage utf8{"UTF-8"};
};

TEST_F(TextFiles, WrittenLinesEndWithCrLfAndReadBack)
{
    {
        // Write adds CR LF unless its second argument is false, so "sec" and "ond" join into one
        // line and "no end" gets no line end.
        TextFile out(file(), TextFile::Output);
        out.Write("first");
        out.Write("");
        out.Write("sec", false);
        out.Write("ond");
        out.Write("no end", false);
        out.Close();
    }
    EXPECT_EQ(bytes(), QByteArray("first\r\n\r\nsecond\r\nno end"));
    EXPECT_EQ(readAll(), QStringList({"first", "", "second", "no end"}));
}

// A CR LF or a lone CR always ends a line. A lone LF stays inside the line while a CR LF follows
// later in the file, but after the last CR LF it ends the line, e.g. "a\nb\r\nc\nd\n" gives
// "a\nb", "c", "d". An LF followed by a CR ends the line at that CR, keeping the LF when a CR LF
// follows and making two ends when none does.
TEST_F(TextFiles, LinesEndAtCrLfOrALoneCrOrAfterTheLastCrLfAtALf)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    };
    // In the buffer case, 2 + 65533 bytes put the CR at the last byte of the first 64 KiB block
    // and the LF at the first byte of the next one, so the reader must look past its buffer to
    // decide.
    const Case cases[] = {
        {"empty file", "", {}},
        {"crlf lines", "a\r\nb\r\n", {"a", "b"}},
        {"lone lf stays in the line", "a\nb\r\nc", {"a\nb", "c"}},
        {"only a lf: no crlf, so it ends the line", "\n", {""}},
        {"lf lines", "a\nb\n", {"a", "b"}},
        {"lf lines, a lone cr and no last end", "a\rb\n\nc", {"a", "b", "", "c"}},
        {"a crlf keeps every lone lf before it in its line", "a\nb\r\nc\r\n", {"a\nb", "c"}},
        {"after the last crlf a lf ends the line", "a\nb\r\nc\nd\n", {"a\nb", "c", "d"}},
        {"a crlf across the read buffer counts", "a\n" + QByteArray(64 * 1024 - 3, 'x') + "\r\nc",
         {"a\n" + QString(64 * 1024 - 3, u'x'), "c"}},
        {"lone cr ends the line", "a\rb\r", {"a", "b"}},
        {"cr then crlf", "a\r\r\nb", {"a", "", "b"}},
        {"lf cr is lf then an end", "a\n\rb\r\n", {"a\n", "b"}},
        {"lf cr without crlf: two ends", "a\n\rb", {"a", "", "b"}},
        {"empty lines", "\r\n\r\n", {"", ""}},
        {"last line without end", "x\r\nlast", {"x", "last"}},
        {"blanks kept", "  a  \r\n\t", {"  a  ", "\t"}},
    };
    for (const Case& c : cases) {
        writeBytes(c.bytes);
        EXPECT_EQ(readAll(), c.lines) << c.name;
    }
}

TEST_F(TextFiles, LongLinesAndACrLfAcrossTheReadBuffer)
{
    // The reader fetches 64 KiB at a time; put the CR at its last byte and the LF after it.
    const QByteArray atBoundary(64 * 1024 - 1, 'a');
    // At 200'000 bytes, this line spans several reads of the buffer.
    const QByteArray longLine(200'000, 'b');
    writeBytes(atBoundary + "\r\n" + longLine + "\r\nend");
    const QStringList lines = readAll();
    ASSERT_EQ(lines.size(), 3);
    // fromLatin1 is exact here because the content is plain ASCII.
    EXPECT_EQ(lines[0], QString::fromLatin1(atBoundary));
    EXPECT_EQ(lines[1], QString::fromLatin1(longLine));
    EXPECT_EQ(lines[2], "end");
}

TEST_F(TextFiles, OutputReplacesTheFile)
{
    // The old content is longer than the new, so the check shows that Output truncates rather than
    // overwrites in place.
    writeBytes("a much longer old content\r\nand more\r\n");
    {
        TextFile out(file(), TextFile::Output);
        out.Write("new");
    } // the destructor closes and writes
    EXPECT_EQ(bytes(), QByteArray("new\r\n"));
}

TEST_F(TextFiles, FilesThatCannotBeOpenedThrowNamingTheFile)
{
    // The cases are a missing input, a folder opened as input, output into a folder that doesn't
    // exist, and a folder opened as output; each must throw and name the path in Description.
    const struct {
        QString path;
        TextFile::Mode mode;
    } cases[] = {
        {file("missing.txt"), TextFile::Input},
        {dir.path(), TextFile::Input},
        {file("no/such/folder/out.txt"), TextFile::Output},
        {dir.path(), TextFile::Output},
    };
    for (const auto& c : cases) {
        try {
            TextFile f(c.path, c.mode);
            // This is reached only if the constructor did not throw.
            ADD_FAILURE() << "opened " << c.path.toStdString();
        } catch (const platform::Error& e) {
            EXPECT_TRUE(e.Description().contains(c.path)) << e.what();
        }
    }
}

TEST_F(TextFiles, AFailedWriteIsReported)
{
    // /dev/full opens but fails every write. The 100'000 characters make sure data actually
    // reaches it, and the error may come from Write or from Close, since both are inside the
    // check.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(
        {
            TextFile out("/dev/full", TextFile::Output);
            out.Write(QString(100'000, 'x'));
            out.Close();
        },
        platform::Error);
}

TEST_F(TextFiles, AnUnknownCodePageIsRefusedOnOpening)
{
    // The unknown code page is refused when the file is opened, before anything is written.
    CodePage unknown("NO-SUCH-CODE-PAGE");
    EXPECT_THROW(TextFile(file(), TextFile::Output), platform::Error);
}

TEST_F(TextFiles, TheLocalesCharacterSetIsTheCodePage)
{
    // Clears the fixture's UTF-8 so SystemCodePage reads the locale named by LC_ALL.
    platform::textfile::SetCodePage(QString()); // the environment's, not the fixture's
    const struct {
        const char* locale;
        const char* codePage;
    } cases[] = {
        {"C", "UTF-8"},
        {"POSIX", "UTF-8"},
        {"C.UTF-8", "UTF-8"},
        {"no_SUCH.locale", "UTF-8"}, // unusable: as the C locale
    };
    for (const auto& c : cases) {
        // The guard is made inside the loop, so LC_ALL is restored after each case.
        EnvVar all("LC_ALL", c.locale);
        EXPECT_EQ(platform::textfile::SystemCodePage(), c.codePage) << c.locale;
    }
}

TEST_F(TextFiles, NonAsciiTextRoundTripsInAUtf8Locale)
{
    platform::textfile::SetCodePage(QString());
    EnvVar all("LC_ALL", "C.UTF-8");
    ASSERT_EQ(platform::textfile::SystemCodePage(), "UTF-8");
    const QString text = QString::fromUtf8("Grüße – € 日本語 😀");
    {
        TextFile out(file(), TextFile::Output);
        out.Write(text);
        out.Close();
    }
    EXPECT_EQ(bytes(), text.toUtf8() + "\r\n");
    EXPECT_EQ(readAll(), QStringList{text});
}

// Characters that ISO-8859-1 cannot hold are written as '?', so reading back gives '?' and the
// original characters are lost.
TEST_F(TextFiles, ALatin1CodePageWritesQuestionMarksForWhatItCannotHold)
{
    CodePage latin1("ISO-8859-1");
    {
        TextFile out(file(), TextFile::Output);
        out.Write(QString::fromUtf8("Grüße € 😀 é"));
        out.Close();
    }
    EXPECT_EQ(bytes(), QByteArray("Gr\xFC\xDF" "e ? ? \xE9\r\n"));
    EXPECT_EQ(readAll(), QStringList{QString::fromUtf8("Grüße ? ? é")});
}

TEST_F(TextFiles, ALatin1LocaleIsUsedWhenTheSystemHasOne)
{
    // Tries common locale names until one reports ISO-8859-1 as its character set; newlocale
    // returns null for names not installed, and the test is skipped if none matches.
    platform::textfile::SetCodePage(QString());
    QByteArray found;
    for (const char* name : {"de_DE.ISO-8859-1", "de_DE.iso88591", "en_US.ISO-8859-1", "en_US.iso88591",
                             "fr_FR.ISO-8859-1", "fr_FR.iso88591", "de_DE", "en_US", "fr_FR"}) {
        if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
            const bool latin1 = QByteArray(nl_langinfo_l(CODESET, loc)) == "ISO-8859-1";
            freelocale(loc);
            if (latin1) {
                found = name;
                break;
            }
        }
    }
    if (found.isEmpty())
        GTEST_SKIP() << "no Latin-1 locale installed";
    EnvVar all("LC_ALL", found);
    EXPECT_EQ(platform::textfile::SystemCodePage(), "ISO-8859-1");
    {
        TextFile out(file(), TextFile::Output);
        out.Write(QString::fromUtf8("é€"));
        out.Close();
    }
    EXPECT_EQ(bytes(), QByteArray("\xE9?\r\n"));
}

// Bytes that don't decode become U+FFFD in the line instead of stopping the read, including a
// sequence cut off by a line end or by the end of the file.
TEST_F(TextFiles, InvalidBytesAreReplacedNotFatal)
{
    const QChar r(0xFFFD);
    const struct {
        const char* codePage;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"UTF-8", "a\xFF\xFE" "b\r\n\xC3", {QString("a") + r + r + "b", QString(r)}},
        {"UTF-8", "\xE6\x97\r\n", {QString(r) + r}},
        // EUC-JP: a valid pair, a byte no sequence starts with, a pair cut off by the end.
        {"EUC-JP", "\xA4\xA2\xFFx\r\n\xA4", {QString::fromUtf8("あ") + r + "x", QString(r)}},
    };
    for (const auto& c : cases) {
        // The code page is set per case and reset at the end of each iteration.
        CodePage page(c.codePage);
        writeBytes(c.bytes);
        EXPECT_EQ(readAll(), c.lines) << c.codePage << " " << c.bytes.toHex().constData();
    }
}

TEST_F(TextFiles, AReplacedFileHoldsTheBytesAWrittenOneHolds)
{
    // The lines include a NUL, unpaired surrogates, an empty string and a 70'000-character line,
    // followed by 5000 short ones.
    QStringList lines{QString::fromUtf8("Grüße – € 日本語 😀"), QString::fromUtf16(u"nul\0inside", 11), QString(), "plain",
                      QString::fromUtf16(u"lone \xD800 high"), QString::fromUtf16(u"lone low \xDC00"),
                      QString::fromUtf16(u"cut \xD83D"), QString(70'000, QChar(0x20AC))};
    // Enough lines to fill the pending block several times over.
    for (int i = 0; i < 5000; ++i)
        lines << QString::fromUtf8("Zeile %1 ä😀").arg(i);
    // Output and Replace must produce the same bytes, namely what toUtf8 gives for each line plus
    // CR LF.
    for (const TextFile::Mode mode : {TextFile::Output, TextFile::Replace}) {
        SCOPED_TRACE(mode == TextFile::Output ? "Output" : "Replace");
        QByteArray expected;
        {
            TextFile out(file(), mode);
            for (const QString& line : lines) {
                out.Write(line);
                expected += line.toUtf8() + "\r\n";
            }
            out.Write("no end", false);
            expected += "no end";
            out.Close();
            // Unmappable stays 0, since UTF-8 can hold every line written here.
            EXPECT_EQ(out.Unmappable(), 0);
        }
        EXPECT_EQ(bytes(), expected);
    }
}

TEST_F(TextFiles, UndecodableCountsTheLinesWithBytesTheCodePageDoesNotKnow)
{
    // The bad lines stand apart, one of them across the read buffer's end.
    const QByteArray filler(64 * 1024 - 23, 'x'); // the second bad line starts 2 bytes before the end
    // The lines are good, bad, good, filler, bad, empty and "fine ä", seven in all; the last one
    // is valid UTF-8.
    writeBytes("good\r\nbad \xFF\r\ngood\r\n" + filler + "\r\nbad\xC3\r\n\r\nfine \xC3\xA4\r\n");
    TextFile in(file(), TextFile::Input);
    QStringList lines;
    while (!in.Eof())
        lines << in.ReadLine();
    EXPECT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.last(), QString::fromUtf8("fine ä"));
    // Undecodable counts lines, not bytes, so the two bad lines count once each.
    EXPECT_EQ(in.Undecodable(), 2);
}

} // namespace
