#pragma once

// What the fuzz targets share: a scratch file in a folder of the process's own, rewritten for
// every input; one core application (no window is shown by any target); and the
// way a target reports a broken rule (an abort, which both the engine and the corpus test
// count as a crash).

#include <QCoreApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzzsupport {

[[noreturn]] inline void Fault(const char* what)
{
    std::fprintf(stderr, "Fuzz target fault: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool ok, const char* what)
{
    if (!ok)
        Fault(what);
}

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The process's scratch folder, removed at a normal exit.
inline const QTemporaryDir& ScratchDir()
{
    static const QTemporaryDir dir;
    if (!dir.isValid())
        Fault("no scratch folder");
    return dir;
}

// The path of a scratch file, the same for the whole run, holding `bytes`.
inline QString WriteScratch(const QString& name, const QByteArray& bytes)
{
    const QString path = ScratchDir().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Fault("cannot write the scratch file");
    file.close();
    return path;
}

// One core application for the whole run.
inline void StartApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace fuzzsupport
