#pragma once

// Points the per-user settings store at a fresh temporary folder for the guard's lifetime
// and restores the folder used before, so tests never touch the user's settings and can run
// in parallel.

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TempSettings {
public:
    TempSettings();
    ~TempSettings();
    TempSettings(const TempSettings&) = delete;
    TempSettings& operator=(const TempSettings&) = delete;

    QString Folder() const { return dir_.path(); }
    // The INI file of an application name ("ZAV ITEMS" by default).
    QString File(const QString& appName = QStringLiteral("ZAV ITEMS")) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

} // namespace testsupport
