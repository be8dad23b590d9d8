#include "exchange/formats/formats_common.h"

#include "core/errors.h"
#include "core/itemdb.h"
#include "platform/gui/gui.h"

namespace exchange::detail {

namespace gui = platform::gui;

Hourglass::Hourglass() { gui::Screen::SetMousePointer(gui::vbHourglass); }
Hourglass::~Hourglass() { gui::Screen::SetMousePointer(gui::vbDefault); }

core::RecordsetPtr Open(const QString& source)
{
    if (!core::g.WorkItemDb)
        throw core::err::ObjectNotSetError();
    return core::g.WorkItemDb->OpenRecordset(source);
}

int CountRows(const QString& source)
{
    auto rs = Open(source);
    int count = 0;
    if (!rs->Bof()) {
        rs->MoveLast();
        count = rs->RecordCount();
    }
    rs->Close();
    return count;
}

QString Text(const QString& key)
{
    return core::GetText(key, OptionsFormKey);
}

QString NumberText(long long value)
{
    return value >= 0 ? QStringLiteral(" ") + QString::number(value) : QString::number(value);
}

std::int64_t BarValue(std::int64_t value, std::int64_t max)
{
    return value > max ? max : value;
}

QString TrimBlanks(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.mid(begin, end - begin);
}

void Tell(const QString& text, int icon)
{
    const int pointer = gui::Screen::MousePointer();
    gui::Screen::SetMousePointer(gui::vbDefault);
    platform::resume([&] { gui::MsgBox(text, gui::vbOKOnly | icon); });
    gui::Screen::SetMousePointer(pointer);
}

void TellWriteFailure(const QString& file, const platform::Error& error)
{
    Tell(Text(QStringLiteral("The file could not be written:")) + core::g.CrLf + file + core::g.CrLf + core::g.CrLf +
             error.Description(),
         gui::vbCritical);
}

void TellReadFailure(const QString& file, const platform::Error& error)
{
    Tell(Text(QStringLiteral("The file could not be read:")) + core::g.CrLf + file + core::g.CrLf + core::g.CrLf +
             error.Description(),
         gui::vbCritical);
}

void TellUnmappable(const QString& file, long long characters)
{
    Tell(Text(QStringLiteral("Characters the code page cannot hold, written as \"?\":")) + NumberText(characters) +
             core::g.CrLf + file,
         gui::vbExclamation);
}

bool LanguageAccepted(const QString& file, const QString& language)
{
    if (core::LanguageNameUsable(language))
        return true;
    Tell(Text(QStringLiteral("The language cannot be imported, because an item database cannot hold a language of this name:")) +
             u' ' + language + core::g.CrLf + file,
         gui::vbExclamation);
    return false;
}

OutputFile::OutputFile(const QString& path) : file_(path, platform::textfile::TextFile::Replace) {}

long long OutputFile::Close()
{
    file_.Close();
    return file_.Unmappable();
}

} // namespace exchange::detail
