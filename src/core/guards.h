#pragma once

// Scope guards for what an operation sets for its span and must reset on every way out,
// a thrown error included.

#include "core/globals.h"
#include "platform/dao/dao.h"
#include "platform/error.h"

#include <optional>

namespace core {

// Sets UpdatingControls for the guard's span and clears it at the end. The flag is a plain
// on/off flag, not a counter: a guard inside another operation's span clears it for both.
class UpdatingControlsGuard {
public:
    UpdatingControlsGuard() { g.UpdatingControls = true; }
    ~UpdatingControlsGuard() { g.UpdatingControls = false; }
    UpdatingControlsGuard(const UpdatingControlsGuard&) = delete;
    UpdatingControlsGuard& operator=(const UpdatingControlsGuard&) = delete;
};

// Begins a transaction on DefaultWorkspace when none is open there; without a workspace it
// does nothing. The editor works inside one transaction whenever a database is open.
void BeginTransactionIfNone();

// Whichever file is locked, what runs while the guard lives waits one busy timeout in all, on
// DefaultWorkspace (without one it does nothing): a command that writes, commits and looks up
// interface texts in several files waits once, not once for each.
class OneBusyWait {
public:
    OneBusyWait()
    {
        if (g.DefaultWorkspace)
            wait_.emplace(*g.DefaultWorkspace);
    }

private:
    std::optional<platform::dao::Workspace::OneBusyWait> wait_;
};

// A schema change outside the open transaction: the guard commits the transaction on
// DefaultWorkspace and, at the end, begins a new one whenever none is open, on every way out.
// A commit that the engine refuses (another process holds a lock) keeps the work in the open
// transaction: Refused() tells, Why() gives the engine's message. Without a transaction the
// commit does nothing. Skip() leaves the end without a new transaction (a work database that
// could not be reopened).
class TransactionBreak {
public:
    TransactionBreak();
    ~TransactionBreak();
    TransactionBreak(const TransactionBreak&) = delete;
    TransactionBreak& operator=(const TransactionBreak&) = delete;

    bool Refused() const { return refused_; }
    const QString& Why() const { return why_; }
    void Skip() { begin_ = false; }

private:
    bool refused_ = false;
    bool begin_ = true;
    QString why_;
};

} // namespace core
