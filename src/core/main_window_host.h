#pragma once

// What the import and export code needs of the main window, so that it never links the
// editor. The main window registers itself while it exists; tests register a fake.

#include <QString>

namespace core {

class MainWindowHost {
public:
    virtual ~MainWindowHost() = default;
    // The text of the main window's source-language selector.
    virtual QString SourceLanguage() const = 0;
    // The main window's language delete (asks, commits, drops the row and the columns).
    virtual void DeleteLanguage(const QString& language) = 0;
};

// The registered main window, or nullptr while none is registered.
MainWindowHost* mainWindowHost();
void setMainWindowHost(MainWindowHost* host);

} // namespace core
