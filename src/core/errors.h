#pragma once

// The error numbers the program raises and looks for outside the engine stand-in, which keeps
// its own (platform/dao/dao.h). Each comes with the text it is raised with.

#include "platform/error.h"

namespace core::err {

constexpr int InvalidCall = 5;               // "Invalid procedure call or argument"
constexpr int Overflow = 6;                  // "Overflow"
constexpr int SubscriptOutOfRange = 9;       // "Subscript out of range"
constexpr int ObjectNotSet = 91;             // "Object variable not set"
constexpr int NoControlArrayElement = 340;   // "Control array element does not exist"
constexpr int InvalidPropertyValue = 380;    // "Invalid property value"
constexpr int InvalidPropertyIndex = 381;    // "Invalid property array index"
constexpr int ReadOnlyProperty = 383;        // "'Text' property is read-only"
constexpr int FormAlreadyShown = 400;        // "Form already displayed; can't show modally"
constexpr int DialogCancelled = 32755;       // the file dialog's Cancel with CancelError set

// The error of a step on an object that is not there (a closed database, a recordset that
// could not be opened).
inline platform::Error ObjectNotSetError()
{
    return platform::Error(ObjectNotSet, QStringLiteral("Object variable not set"));
}

inline platform::Error InvalidCallError()
{
    return platform::Error(InvalidCall, QStringLiteral("Invalid procedure call or argument"));
}

} // namespace core::err
