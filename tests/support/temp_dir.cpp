/*
 * Wraps QTemporaryDir. The folder is made under the system temp path with a unique suffix at
 * construction and, by QTemporaryDir's default, removed with its contents on destruction.
 * WriteFile writes whole files into it.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace testsupport {

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/zav-test-XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder: " + dir_.errorString().toStdString());
}

QString TempDir::Path() const
{
    return dir_.path();
}

QString TempDir::FilePath(const QString& name) const
{
    return dir_.filePath(name);
}

QString TempDir::WriteFile(const QString& name, const QByteArray& content) const
{
    const QString path = FilePath(name);
    QFile file(path);
    // A failed open and a short write both throw; an existing file of the same name is truncated
    // and overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

} // namespace testsupport
