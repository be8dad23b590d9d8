// What the exports need of the text files: a file written beside its target and renamed over
// it only when complete, the count of characters the code page cannot hold, and the line end
// each line had.

#include "platform/error.h"
#include "platform/sys/textfile.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using platform::textfile::TextFile;

// Reads the whole file, or gives an empty array when it cannot be opened.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Sets the text files' code page for the scope of one object; the destructor sets it to an empty
// name again.
class CodePage {
public:
    explicit CodePage(const QString& name) { platform::textfile::SetCodePage(name); }
    ~CodePage() { platform::textfile::SetCodePage(QString()); }
};

TEST(TextFileReplace, TheTargetChangesOnlyWhenTheFileIsClosed)
{
    testsupport::TempDir dir;
    const QString target = dir.WriteFile("out.txt", "old");
    {
        TextFile out(target, TextFile::Replace);
        out.Write("new");
        // While the file is open, the target still holds its old bytes.
        EXPECT_EQ(Bytes(target), "old");
        // Never closed: thrown away.
    }
    EXPECT_EQ(Bytes(target), "old");
    // The discarded file leaves no second file beside the target.
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"out.txt"});
    {
        TextFile out(target, TextFile::Replace);
        out.Write("new");
        out.Close();
    }
    // Each Write ends its line with CR LF, so "new" is stored as "new\r\n".
    EXPECT_EQ(Bytes(target), "new\r\n");
    EXPECT_EQ(QDir(dir.Path()).entryList(QDir::Files), QStringList{"out.txt"});
    // A target in a directory that does not exist throws when the file is constructed.
    EXPECT_THROW(TextFile(dir.FilePath("missing/out.txt"), TextFile::Replace), platform::Error);
}

TEST(TextFileReplace, TheReplacedFileKeepsItsPermissionsAndANewOneGetsThoseOfANewFile)
{
    testsupport::TempDir dir;
    const QString target = dir.WriteFile("out.txt", "old");
    // Owner read and write plus group read is mode 0640, which the replaced file must keep.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        TextFile out(target, TextFile::Replace);
        out.Write("new");
        out.Close();
    }
    auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    EXPECT_EQ(mode(target), 0640u);
    // With umask 022, a new file gets 0666 & ~022 = 0644; the old mask is put back afterwards.
    const mode_t mask = ::umask(022);
    {
        TextFile out(dir.FilePath("new.txt"), TextFile::Replace);
        out.Close();
    }
    ::umask(mask);
    EXPECT_EQ(mode(dir.FilePath("new.txt")), 0644u);
}

TEST(TextFileReplace, CountsTheCharactersWrittenAsQuestionMarks)
{
    testsupport::TempDir dir;
    for (TextFile::Mode mode : {TextFile::Output, TextFile::Replace}) {
        // Made inside the loop, so the code page is reset at the end of each mode's pass.
        CodePage latin1("ISO-8859-1");
        TextFile out(dir.FilePath("out.txt"), mode);
        out.Write("Grüße");
        EXPECT_EQ(out.Unmappable(), 0);
        out.Write("€ and 保存");
        // "€" and the two CJK characters have no ISO-8859-1 byte: the count is 3, and each is
        // written as "?".
        EXPECT_EQ(out.Unmappable(), 3);
        out.Close();
        EXPECT_EQ(Bytes(dir.FilePath("out.txt")), "Gr\xfc\xdf" "e\r\n? and ??\r\n");
    }
    CodePage utf8("UTF-8");
    TextFile out(dir.FilePath("out.txt"), TextFile::Output);
    out.Write("€ and 保存");
    EXPECT_EQ(out.Unmappable(), 0);
}

TEST(TextFileReplace, TellsHowEachLineEnded)
{
    testsupport::TempDir dir;
    CodePage utf8("UTF-8");
    const QString file = dir.WriteFile("in.txt", "a\r\nb\rc\nd\r\ne");
    TextFile in(file, TextFile::Input);
    QStringList seen;
    while (!in.Eof()) {
        const QString line = in.ReadLine();
        seen << line + u'|' + in.LineEnd();
    }
    // CR LF and a lone CR each end a line, but a lone LF stays inside the line ("c\nd"); the last
    // line has no end, so LineEnd is empty.
    EXPECT_EQ(seen, (QStringList{"a|\r\n", "b|\r", "c\nd|\r\n", "e|"}));
}

} // namespace
