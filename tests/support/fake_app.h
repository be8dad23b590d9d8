#pragma once

// Guards that replace a part of platform::app for one test and restore it on destruction:
// the tick counter, the program folder (and the current directory, which start-up changes
// to it), the command-line tail and the end of the process.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <optional>
#include <vector>

namespace testsupport {

// A tick counter under the test's control. Every read returns the current value and then
// advances it by the step, so a busy wait on the counter ends without real time passing.
// Arithmetic wraps like the real 32-bit counter.
class FakeTickCounter {
public:
    explicit FakeTickCounter(std::int32_t start = 0, std::int32_t stepPerRead = 0);
    ~FakeTickCounter();
    FakeTickCounter(const FakeTickCounter&) = delete;
    FakeTickCounter& operator=(const FakeTickCounter&) = delete;

    void Set(std::int32_t now) { now_ = static_cast<std::uint32_t>(now); }
    void Advance(std::int32_t ms) { now_ += static_cast<std::uint32_t>(ms); }
    void SetStep(std::int32_t stepPerRead) { step_ = static_cast<std::uint32_t>(stepPerRead); }
    std::int32_t Now() const { return static_cast<std::int32_t>(now_); }
    long long Reads() const { return reads_; }

private:
    std::uint32_t now_;
    std::uint32_t step_;
    long long reads_ = 0;
};

// Makes a folder the program folder: a fresh temporary one, or the one given.
class FakeProgramFolder {
public:
    FakeProgramFolder();
    explicit FakeProgramFolder(const QString& folder);
    ~FakeProgramFolder();
    FakeProgramFolder(const FakeProgramFolder&) = delete;
    FakeProgramFolder& operator=(const FakeProgramFolder&) = delete;

    QString Path() const { return folder_; }
    // A file of that name in the folder.
    QString File(const QString& name) const { return folder_ + u'/' + name; }

private:
    std::optional<QTemporaryDir> dir_;
    QString folder_;
    QString previousPath_;
    QString previousCurrentDirectory_;
};

class FakeCommandLine {
public:
    explicit FakeCommandLine(const QString& tail);
    ~FakeCommandLine();
    FakeCommandLine(const FakeCommandLine&) = delete;
    FakeCommandLine& operator=(const FakeCommandLine&) = delete;

private:
    QString previous_;
};

// Records the ends of the process instead of ending it; platform::app::EndProcess then returns.
class FakeProcessEnd {
public:
    FakeProcessEnd();
    ~FakeProcessEnd();
    FakeProcessEnd(const FakeProcessEnd&) = delete;
    FakeProcessEnd& operator=(const FakeProcessEnd&) = delete;

    bool Ended() const { return !codes_.empty(); }
    int Calls() const { return static_cast<int>(codes_.size()); }
    // The exit code of the first call.
    int Code() const { return codes_.empty() ? -1 : codes_.front(); }
    const std::vector<int>& Codes() const { return codes_; }

private:
    std::vector<int> codes_;
};

} // namespace testsupport
