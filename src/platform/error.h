#pragma once

#include <QString>

#include <exception>
#include <string>
#include <utility>

namespace platform {

// Every failure of the platform layer: a number and a message. Callers that run a step
// "with error resumption" catch exactly this type (see resume()).
class Error : public std::exception {
public:
    Error(int number, QString message) : number_(number), message_(std::move(message)), utf8_(message_.toStdString()) {}
    explicit Error(QString message) : Error(0, std::move(message)) {}

    int Number() const noexcept { return number_; }
    const QString& Description() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    int number_;
    QString message_;
    std::string utf8_;
};

// Runs one step; a platform::Error ends the step and the caller goes on with the next one.
// Returns false when the step failed.
template <class F>
bool resume(F&& step)
{
    try {
        std::forward<F>(step)();
        return true;
    } catch (const Error&) {
        return false;
    }
}

} // namespace platform

// The numbers of the errors the platform layer raises outside the database engine, which
// keeps its own (platform/dao/dao.h), each with the text it stands for. core/errors.h takes
// the ones the program also raises from here.
namespace platform::err {

constexpr int InvalidCall = 5;              // "Invalid procedure call or argument"
constexpr int OutOfMemory = 7;              // "Out of memory"
constexpr int FileNotFound = 53;            // "File not found"
constexpr int BadFileMode = 54;             // "Bad file mode"
constexpr int DeviceIo = 57;                // "Device I/O error"
constexpr int InputPastEnd = 62;            // "Input past end of file"
constexpr int PathFileAccess = 75;          // "Path/File access error"
constexpr int PathNotFound = 76;            // "Path not found"
constexpr int InvalidPropertyValue = 380;   // "Invalid property value"
constexpr int InvalidPropertyIndex = 381;   // "Invalid property array index"
constexpr int ReadOnlyProperty = 383;       // "'Text' property is read-only"
constexpr int FormAlreadyShown = 400;       // "Form already displayed; can't show modally"
constexpr int PrinterError = 482;           // "Printer error"
constexpr int DialogCancelled = 32755;      // the file dialog's Cancel with CancelError set
constexpr int ElementNotFound = 35601;      // "Element not found"
constexpr int KeyNotUnique = 35602;         // "Key is not unique in collection"

} // namespace platform::err
