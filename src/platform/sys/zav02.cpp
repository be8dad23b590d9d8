/*
 * Loads a shared library at run time from a given folder with dlopen and keeps one process-wide
 * record of its handle and two looked-up entry points. Load closes any earlier handle, marks that
 * an attempt was made and resolves both symbols. Loaded, Correct and TopmostWanted go through
 * loaded(), which loads from app::Path() only while no attempt has been made, so a failed attempt
 * is not retried until Load is called again. A missing library or entry point makes the calls
 * answer 0 or false.
 */
#include "platform/sys/zav02.h"

#include "platform/sys/app.h"

#include <QFile>

#include <dlfcn.h>

namespace platform::zav02 {

namespace {

using CorrectFn = int (*)(int, int);
using SetTopmostFn = int (*)();

struct Library {
    // Set by every Load, whether it succeeds or not.
    bool tried = false;
    void* handle = nullptr;
    CorrectFn correct = nullptr;
    SetTopmostFn setTopmost = nullptr;

    // Clears the pointers too, so no entry point outlives its unloaded library.
    void close()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
        correct = nullptr;
        setTopmost = nullptr;
    }
};

Library& library()
{
    static Library lib;
    return lib;
}

// Loads from the program folder the first time any call needs the library.
Library& loaded()
{
    Library& lib = library();
    if (!lib.tried)
        Load(app::Path());
    return lib;
}

} // namespace

QString FileName(const QString& folder)
{
    return folder + QStringLiteral("/libZAV02.so");
}

bool Load(const QString& folder)
{
    Library& lib = library();
    lib.close();
    lib.tried = true;
    // A relative name would make dlopen search the library path; only the folder counts.
    const QString file = FileName(folder);
    if (folder.isEmpty() || !QFile::exists(file))
        return false;
    // RTLD_NOW resolves every reference at load, so an unresolvable library fails here rather than
    // at a later call.
    lib.handle = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle)
        return false;
    lib.correct = reinterpret_cast<CorrectFn>(dlsym(lib.handle, "Correct"));
    lib.setTopmost = reinterpret_cast<SetTopmostFn>(dlsym(lib.handle, "SetTopmost"));
    return true;
}

bool Loaded()
{
    return loaded().handle != nullptr;
}

int Correct(int a, int b)
{
    const Library& lib = loaded();
    return lib.correct ? lib.correct(a, b) : 0;
}

bool TopmostWanted()
{
    const Library& lib = loaded();
    return lib.setTopmost && lib.setTopmost();
}

} // namespace platform::zav02
