/*
 * Installs test replacements into platform::app and undoes them when each guard is destroyed: a
 * tick counter the test steers, the program folder together with the current directory, the
 * command-line tail, and a process end that only records exit codes. The tick counter and the
 * process end clear their hook on destruction, while the folder and command-line guards put back
 * the values they saved.
 */
#include "support/fake_app.h"

#include "platform/sys/app.h"

#include <QDir>

#include <stdexcept>

namespace testsupport {

FakeTickCounter::FakeTickCounter(std::int32_t start, std::int32_t stepPerRead)
    : now_(static_cast<std::uint32_t>(start)), step_(static_cast<std::uint32_t>(stepPerRead))
{
    // Each read returns the value before the step is added: with start 10 and step 3 the reads
    // give 10, 13, 16; the unsigned sum wraps rather than overflowing.
    platform::app::SetTickCounter([this] {
        ++reads_;
        const auto value = static_cast<std::int32_t>(now_);
        now_ += step_;
        return value;
    });
}

FakeTickCounter::~FakeTickCounter()
{
    platform::app::SetTickCounter(nullptr);
}

FakeProgramFolder::FakeProgramFolder() : dir_(std::in_place)
{
    // Creating the temporary folder can fail, and throwing here keeps the program path from ever
    // pointing at a folder that does not exist.
    if (!dir_->isValid())
        throw std::runtime_error("cannot create a temporary program folder");
    folder_ = dir_->path();
    // The current directory is saved as well because start-up changes it to the program folder.
    previousPath_ = platform::app::Path();
    previousCurrentDirectory_ = QDir::currentPath();
    platform::app::SetPath(folder_);
}

FakeProgramFolder::FakeProgramFolder(const QString& folder)
    : folder_(folder), previousPath_(platform::app::Path()), previousCurrentDirectory_(QDir::currentPath())
{
    platform::app::SetPath(folder_);
}

FakeProgramFolder::~FakeProgramFolder()
{
    platform::app::SetPath(previousPath_);
    // Leave the temporary folder before it is removed.
    QDir::setCurrent(previousCurrentDirectory_);
}

FakeCommandLine::FakeCommandLine(const QString& tail) : previous_(platform::app::CommandLine())
{
    platform::app::SetCommandLine(tail);
}

FakeCommandLine::~FakeCommandLine()
{
    platform::app::SetCommandLine(previous_);
}

FakeProcessEnd::FakeProcessEnd()
{
    // Each call appends its code, so a second end within one test shows in Calls and Codes.
    platform::app::SetProcessEnd([this](int code) { codes_.push_back(code); });
}

FakeProcessEnd::~FakeProcessEnd()
{
    platform::app::SetProcessEnd(nullptr);
}

} // namespace testsupport
