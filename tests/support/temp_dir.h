#pragma once

// A unique temporary folder for one test, removed with everything in it at the end.
//
//   testsupport::TempDir dir;
//   QString file = dir.FilePath("x.mdb");
//   QString junk = dir.WriteFile("junk.mdb", "not a database");

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    QString Path() const;
    QString FilePath(const QString& name) const;
    // Writes `content` to the file `name` in the folder; returns its path.
    QString WriteFile(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};

} // namespace testsupport
