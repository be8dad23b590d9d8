#include "core/globals.h"

namespace core {

Globals g;

void ResetGlobals()
{
    // Recordset first: it may still refer to a database's connection.
    g.ItemRecordset.reset();
    g = Globals();
}

} // namespace core
