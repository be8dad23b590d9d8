#pragma once

// The rows an import could not write, told once after the writing.

#include "platform/dao/dao.h"
#include "platform/error.h"

#include <QString>

namespace exchange {

// Once the work database turns out to be locked by another process the remaining rows are not
// tried: each would wait out the busy timeout in vain.
struct Unwritten {
    int rows = 0;
    QString message; // the last failure's description
    bool locked = false;

    // Runs one row's write; a failure, or a row not tried after a lock, is counted. True when
    // the write ran through.
    template <class F>
    bool Attempt(F&& write)
    {
        if (!locked) {
            try {
                write();
                return true;
            } catch (const platform::Error& e) {
                message = e.Description();
                locked = e.Number() == platform::dao::errLocked;
            }
        }
        ++rows;
        return false;
    }
};

} // namespace exchange
