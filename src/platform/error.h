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
