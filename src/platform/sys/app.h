#pragma once

// Process, file system, version and tick counter. Tests replace the program folder, the
// command-line tail, the tick counter and the end of the process.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace platform::app {

// Called once from main(), before QApplication is constructed (which removes the arguments
// it handles): remembers the arguments and the executable's folder. Without it the folder is
// still found; the command line is then empty.
void Init(int argc, char** argv);

// The folder of the executable (no trailing "/"). The setters replace a value for tests.
QString Path();
void SetPath(const QString& folder);
// The program's file name without extension.
QString ExeName();
void SetExeName(const QString& name);
// The arguments joined by single blanks, unchanged.
QString CommandLine();
void SetCommandLine(const QString& tail);

// The program's title: "ZAV ITEMS".
QString Title();

// Version 3.6, revision 201, and the version-block texts.
int Major();
int Minor();
int Revision();
QString ProductName();
QString FileDescription();
QString LegalCopyright();

// Makes a folder the current directory; throws when it cannot.
void ChangeDirectory(const QString& folder);
QString CurrentDirectory();

// Milliseconds since an arbitrary start, as a 32-bit value taken as signed (it wraps).
std::int32_t TickCount();
void SetTickCounter(std::function<std::int32_t()> counter); // nullptr restores the real one

// Ends the process at once (no further event runs). A test's replacement records the call
// and returns; the caller then simply returns too, so nothing may follow the call.
void EndProcess(int code = 0);
void SetProcessEnd(std::function<void(int)> end); // nullptr restores the real one

// The application's help file, as start-up hands it over.
void SetHelpFile(const QString& path);
QString HelpFile();

} // namespace platform::app
