#pragma once

// The error numbers the program raises and looks for outside our engine layer over SQLite, which keeps
// its own (platform/dao/dao.h). Each comes with the text it is raised with; the ones the
// platform layer raises too are its own (platform/error.h).

#include "platform/error.h"

namespace core::err {

using platform::err::InvalidCall;            // "Invalid procedure call or argument"
constexpr int Overflow = 6;                  // "Overflow"
constexpr int SubscriptOutOfRange = 9;       // "Subscript out of range"
constexpr int ObjectNotSet = 91;             // "Object variable not set"
constexpr int NoControlArrayElement = 340;   // "Control array element does not exist"
using platform::err::InvalidPropertyValue;   // "Invalid property value"
using platform::err::InvalidPropertyIndex;   // "Invalid property array index"
using platform::err::ReadOnlyProperty;       // "'Text' property is read-only"
using platform::err::FormAlreadyShown;       // "Form already displayed; can't show modally"
using platform::err::DialogCancelled;        // the file dialog's Cancel with CancelError set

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
