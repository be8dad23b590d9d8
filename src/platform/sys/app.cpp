/*
 * Process-wide facts live in one shared State: the executable's folder and base name, the argument
 * tail, the help file, and two replaceable hooks for the tick counter and the end of the process.
 * Init fills the folder, name and command line from argv. Path and ExeName resolve /proc/self/exe
 * on first use when nothing has set them, and each setter overwrites the value outright. The
 * version numbers come from build-time macros, and the remaining texts are constants.
 */
#include "platform/sys/app.h"

#include "platform/error.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unistd.h>

#ifndef ZAV_VERSION_MAJOR
#error "ZAV_VERSION_MAJOR, ZAV_VERSION_MINOR and ZAV_VERSION_REVISION come from the project version"
#endif

namespace platform::app {

namespace {

// The optionals tell "not looked up yet" apart from a value that was set, so SetPath("") keeps an
// empty folder instead of resolving the real one again.
struct State {
    std::optional<QString> path;
    std::optional<QString> exeName;
    std::optional<QString> commandLine;
    QString helpFile;
    std::function<std::int32_t()> tickCounter;
    std::function<void(int)> processEnd;
};

// Built on the first call and shared by every function in this file.
State& state()
{
    static State s;
    return s;
}

QString executable()
{
    // The link names the real file, wherever the program was started from.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

std::int32_t realTickCount()
{
    // steady_clock does not jump when the wall clock is changed. For example, ms = 2^32 + 5 gives
    // 5, and ms = 2^31 gives -2147483648.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // The low 32 bits, read as signed: the counter wraps like a 32-bit millisecond counter.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ms));
}

} // namespace

void Init(int argc, char** argv)
{
    QStringList tail;
    // Starts at 1 to skip the program's own name. Joining with blanks makes the single argument "a
    // b" look the same as the two arguments a and b.
    for (int i = 1; i < argc; ++i)
        tail << QString::fromLocal8Bit(argv[i]);
    state().commandLine = tail.join(u' ');
    const QFileInfo exe(executable());
    state().path = exe.absolutePath();
    state().exeName = exe.completeBaseName();
}

QString Path()
{
    if (!state().path)
        state().path = QFileInfo(executable()).absolutePath();
    return *state().path;
}

void SetPath(const QString& folder)
{
    state().path = folder;
}

QString ExeName()
{
    if (!state().exeName)
        state().exeName = QFileInfo(executable()).completeBaseName();
    return *state().exeName;
}

void SetExeName(const QString& name)
{
    state().exeName = name;
}

QString CommandLine()
{
    return state().commandLine.value_or(QString());
}

void SetCommandLine(const QString& tail)
{
    state().commandLine = tail;
}

QString Title()
{
    return QStringLiteral("ZAV ITEMS");
}

int Major()
{
    return ZAV_VERSION_MAJOR;
}

int Minor()
{
    return ZAV_VERSION_MINOR;
}

int Revision()
{
    return ZAV_VERSION_REVISION;
}

QString ProductName()
{
    return QStringLiteral("ZAV Items Translator");
}

QString FileDescription()
{
    return QStringLiteral("Translation workbench for item databases");
}

QString LegalCopyright()
{
    return QStringLiteral("Copyright (C) the authors");
}

void ChangeDirectory(const QString& folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // chdir is never called for an empty folder, so errno would be stale there; ENOENT is reported
    // in its place.
    if (folder.isEmpty() || ::chdir(native.constData()) != 0) {
        const int err = folder.isEmpty() ? ENOENT : errno;
        throw Error(err::PathNotFound, QStringLiteral("The folder \"%1\" cannot be made the current folder: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(err))));
    }
}

QString CurrentDirectory()
{
    return QDir::currentPath();
}

std::int32_t TickCount()
{
    // An empty function, as SetTickCounter(nullptr) leaves it, falls back to the steady clock.
    return state().tickCounter ? state().tickCounter() : realTickCount();
}

void SetTickCounter(std::function<std::int32_t()> counter)
{
    state().tickCounter = std::move(counter);
}

void EndProcess(int code)
{
    if (state().processEnd) {
        state().processEnd(code);
        return;
    }
    // Ends at once: no event, no static destructor, no atexit handler runs; only the
    // standard streams are flushed.
    std::fflush(nullptr);
    std::_Exit(code);
}

void SetProcessEnd(std::function<void(int)> end)
{
    state().processEnd = std::move(end);
}

void SetHelpFile(const QString& path)
{
    state().helpFile = path;
}

QString HelpFile()
{
    return state().helpFile;
}

} // namespace platform::app
