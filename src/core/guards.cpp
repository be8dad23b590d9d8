/*
 * Commits the default workspace's open transaction when a TransactionBreak is built and, if begin_
 * is set, opens a new one when it is destroyed; BeginTransactionIfNone opens one only if none is
 * running.
 */
#include "core/guards.h"

#include "core/errors.h"

namespace core {

namespace {

platform::dao::Workspace& DefaultWorkspace()
{
    if (!g.DefaultWorkspace)
        throw err::ObjectNotSetError();
    return *g.DefaultWorkspace;
}

} // namespace

void BeginTransactionIfNone()
{
    // With no workspace set this does nothing, where DefaultWorkspace() would throw.
    if (g.DefaultWorkspace && !g.DefaultWorkspace->InTransaction())
        g.DefaultWorkspace->BeginTrans();
}

TransactionBreak::TransactionBreak()
{
    platform::resume([&] {
        try {
            DefaultWorkspace().CommitTrans();
        } catch (const platform::Error& e) {
            // Nothing open: the commit does nothing.
            refused_ = e.Number() != platform::dao::errNoTransaction;
            why_ = e.Description();
            if (!refused_)
                why_.clear();
        }
    });
}

TransactionBreak::~TransactionBreak()
{
    if (!begin_)
        return;
    platform::resume([] { BeginTransactionIfNone(); });
}

} // namespace core
