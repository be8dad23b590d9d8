/*
 * Checks the process-wide application facade: the command-line tail that Init builds from argv,
 * the program folder and executable name, the fixed title and version, changing the current
 * directory, the tick counter and ending the process. Test-support guards (FakeCommandLine,
 * FakeProgramFolder, FakeTickCounter, FakeProcessEnd) replace one piece of shared state for a
 * scope and put it back when they go out of scope. Any test that calls Init or ChangeDirectory
 * therefore creates them first, so later tests see the state unchanged.
 */
#include "platform/error.h"
#include "platform/sys/app.h"
#include "support/fake_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

namespace app = platform::app;

// Each case lists argv past argv[0] and the tail Init must produce: the arguments joined with
// single spaces, with quotes and blanks kept as given. For example {"", "x"} gives " x", because
// the empty argument still gets its separator.
TEST(App, TheCommandLineTailIsTheArgumentsJoinedUnchanged)
{
    const struct {
        std::vector<const char*> args;
        const char* tail;
    } cases[] = {
        {{}, ""},
        {{"/data/sub/items.mdb"}, "/data/sub/items.mdb"},
        {{"C:\\data\\my", "items.mdb"}, "C:\\data\\my items.mdb"},
        {{"\"/data/a b.mdb\""}, "\"/data/a b.mdb\""},
        {{" lead", "trail "}, " lead trail "},
        {{"", "x"}, " x"},
        {{"-style", "fusion"}, "-style fusion"},
    };
    // Both guards are made before the loop, so the tail and folder that the repeated Init calls
    // set are restored once the test ends.
    testsupport::FakeCommandLine restoreTail("");
    testsupport::FakeProgramFolder restoreFolder(app::Path());
    for (const auto& c : cases) {
        // argv[0] is the executable's path and must never appear in the tail.
        std::vector<char*> argv{const_cast<char*>("/opt/zav/ZavItems")};
        for (const char* a : c.args)
            argv.push_back(const_cast<char*>(a));
        // Init runs again for each case, so each call must replace the earlier tail rather than
        // add to it.
        app::Init(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(app::CommandLine(), QString::fromUtf8(c.tail)) << c.tail;
    }
}

TEST(App, TheProgramFolderAndNameAreTheExecutables)
{
    // The expected folder and name come from Qt's view of the running executable, not from argv.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    testsupport::FakeCommandLine restoreTail("");
    testsupport::FakeProgramFolder restoreFolder(app::Path());
    // canonicalFilePath resolves links and relative parts, so two spellings of the same folder
    // compare equal.
    EXPECT_EQ(QFileInfo(app::Path()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    // An unrelated argv[0] must not move Path: the folder follows the executable, not the command
    // line.
    char* argv[] = {const_cast<char*>("elsewhere/started-as")};
    app::Init(1, argv);
    EXPECT_EQ(QFileInfo(app::Path()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    // Path has no trailing slash, so callers join it to file names with '/'.
    EXPECT_FALSE(app::Path().endsWith('/'));
    EXPECT_EQ(app::ExeName(), name);
}

TEST(App, TitleAndVersion)
{
    // These are fixed constants, so a version change must update this test too.
    EXPECT_EQ(app::Title(), "ZAV ITEMS");
    EXPECT_EQ(app::Major(), 3);
    EXPECT_EQ(app::Minor(), 6);
    EXPECT_EQ(app::Revision(), 201);
    EXPECT_FALSE(app::ProductName().isEmpty());
    EXPECT_FALSE(app::FileDescription().isEmpty());
    EXPECT_FALSE(app::LegalCopyright().isEmpty());
}

TEST(App, ChangeDirectory)
{
    // A FakeProgramFolder made without an argument provides a fresh folder, and the previous
    // current directory comes back at the end of the scope.
    testsupport::FakeProgramFolder folder;
    app::ChangeDirectory(folder.Path());
    EXPECT_EQ(QFileInfo(app::CurrentDirectory()).canonicalFilePath(), QFileInfo(folder.Path()).canonicalFilePath());
    // A failed change throws, and the check on the next lines shows it leaves the current
    // directory where it was.
    EXPECT_THROW(app::ChangeDirectory(folder.File("missing")), platform::Error);
    EXPECT_THROW(app::ChangeDirectory(""), platform::Error);
    EXPECT_EQ(QFileInfo(app::CurrentDirectory()).canonicalFilePath(), QFileInfo(folder.Path()).canonicalFilePath());
}

TEST(App, TheFolderGuardRestoresFolderAndCurrentDirectory)
{
    // Both values are captured before the guard, so the checks after its scope show that the
    // program path and the current directory are both put back.
    const QString path = app::Path();
    const QString current = QDir::currentPath();
    {
        testsupport::FakeProgramFolder folder;
        EXPECT_EQ(app::Path(), folder.Path());
        app::ChangeDirectory(folder.Path());
    }
    EXPECT_EQ(app::Path(), path);
    EXPECT_EQ(QDir::currentPath(), current);
}

TEST(App, TheRealTickCounterIsTheMonotonicClockIn32Bits)
{
    using namespace std::chrono;
    // Samples the monotonic clock in milliseconds, truncated to 32 bits, before and after the
    // read. TickCount must fall between the two samples, e.g. before 0xFFFFFFF0 and tick 0x5 give
    // a difference of 0x15.
    const auto before = static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    const auto tick = static_cast<std::uint32_t>(app::TickCount());
    const auto after = static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    EXPECT_LE(tick - before, after - before); // unsigned: also right across a wrap
}

TEST(App, TheFakeTickCounterReplacesTheRealOne)
{
    {
        // The counter starts at INT_MAX - 1 and each read returns the current value, then adds the
        // step.
        testsupport::FakeTickCounter ticks(INT_MAX - 1, 1);
        EXPECT_EQ(app::TickCount(), INT_MAX - 1);
        EXPECT_EQ(app::TickCount(), INT_MAX);
        EXPECT_EQ(app::TickCount(), INT_MIN); // wraps like the real counter
        ticks.Set(-1);
        ticks.SetStep(0);
        EXPECT_EQ(app::TickCount(), -1);
        ticks.Advance(1);
        EXPECT_EQ(app::TickCount(), 0);
        // The five reads are those on the lines above, including the two made after SetStep(0).
        EXPECT_EQ(ticks.Reads(), 5);
    }
    // With one argument the step stays 0, so every read returns the same value.
    testsupport::FakeTickCounter frozen(12345);
    EXPECT_EQ(app::TickCount(), 12345);
    EXPECT_EQ(app::TickCount(), 12345);
}

TEST(App, TheCommandLineGuardRestoresTheTail)
{
    const QString before = app::CommandLine();
    {
        testsupport::FakeCommandLine tail("\"C:\\data\\x.mdb\"");
        EXPECT_EQ(app::CommandLine(), "\"C:\\data\\x.mdb\"");
    }
    EXPECT_EQ(app::CommandLine(), before);
}

TEST(App, TheFakeProcessEndRecordsTheCallAndReturns)
{
    // While this guard exists, EndProcess records its code and returns instead of ending the
    // process.
    testsupport::FakeProcessEnd end;
    EXPECT_FALSE(end.Ended());
    app::EndProcess(3);
    app::EndProcess();
    EXPECT_TRUE(end.Ended());
    // Code reports 3, the first call's code, while Codes keeps every call in order; the call
    // without an argument records 0.
    EXPECT_EQ(end.Code(), 3);
    EXPECT_EQ(end.Codes(), (std::vector<int>{3, 0}));
}

TEST(AppDeathTest, TheRealEndFlushesAndEndsAtOnce)
{
    // The threadsafe style starts the test program again, so the child runs this whole test body
    // from the beginning.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test again from the start; it inherits the parent's file name.
    const char* const variable = "ZAV_TEST_PROCESS_END_FILE";
    std::optional<QTemporaryDir> dir;
    // Only the parent creates the folder and sets the variable; the child finds the variable set
    // and writes to the same file the parent reads later.
    if (!qEnvironmentVariableIsSet(variable)) {
        dir.emplace();
        ASSERT_TRUE(dir->isValid());
        qputenv(variable, QFile::encodeName(dir->filePath("out.txt")));
    }
    const QByteArray out = qgetenv(variable);
    // The child leaves text unflushed in a stdio buffer and registers an atexit handler that would
    // exit with 98. Exit code 7 shows that EndProcess skips atexit handlers, and the file contents
    // show that stdio is flushed.
    EXPECT_EXIT(
        {
            std::FILE* f = std::fopen(out.constData(), "w");
            std::fputs("buffered", f); // left in the stream's buffer
            std::atexit([] { std::_Exit(98); });
            app::EndProcess(7);
        },
        ::testing::ExitedWithCode(7), "");
    // The variable is cleared so later runs in this process don't reuse a file from a folder that
    // is about to be deleted.
    qunsetenv(variable);
    QFile f(QFile::decodeName(out));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "buffered");
}

} // namespace
