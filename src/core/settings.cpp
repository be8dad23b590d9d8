/*
 * Reads and writes a fixed table of per-user settings, each row pairing a store section and key
 * with a pointer into the global state g. Settings() builds that table anew on every call.
 * LoadSettings asks the store for each key and passes the variable's current value, rendered by
 * ToText, as the default. It then parses the answer back with Assign, so an absent key or text
 * that does not parse leaves the variable as it was. SaveSettings renders each variable the same
 * way and hands it to the replaceable writer, or to the platform store while no writer is set.
 */
#include "core/settings.h"

#include "core/globals.h"
#include "platform/error.h"
#include "platform/sys/app.h"
#include "platform/sys/settings.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace core {

namespace {

// A wide variable whose setting is a 16-bit number: a stored text outside that range keeps the
// variable's value, as for the 16-bit variables.
struct Int16Setting {
    // Points at the 32-bit variable. Assign accepts only 16-bit values for it, but ToText writes
    // the full 32-bit value.
    std::int32_t* value;
};

using Target = std::variant<QString*, std::int16_t*, std::int32_t*, Int16Setting, bool*>;

// One row of the table: the store's section and key as string literals, and the variable that is
// loaded into and saved from.
struct Setting {
    const char* section;
    const char* key;
    Target target;
};

// The 26 settings in the order in which they are read.
std::vector<Setting> Settings()
{
    // SaveSettings swaps indexes 24 and 25 (FrameHeight and FrameWidth), so adding or moving rows
    // must keep those two rows at those positions.
    return {
        {"DataBase", "WorkItemFilePath", &g.WorkItemFile.Path},
        {"DataBase", "WorkItemFileTitle", &g.WorkItemFile.Title},
        {"DataBase", "ItemMdbFilePath", &g.ItemMdbFile.Path},
        {"DataBase", "ItemsMdbFileTitle", &g.ItemMdbFile.Title},
        {"DataBase", "ItemAsciiFilePath", &g.ItemAsciiFile.Path},
        {"DataBase", "ItemsAsciiFileTitle", &g.ItemAsciiFile.Title},
        {"Languages", "Language", &g.Language},
        {"Languages", "AlternativeLanguage", &g.AlternativeLanguage},
        {"Languages", "ActualForm", &g.ActualForm},
        {"Languages", "ActualSourceLanguage", &g.ActualSourceLanguage},
        {"Languages", "ActualDestinationLanguage", &g.ActualDestinationLanguage},
        {"LastSettings", "LastText", &g.LastText},
        {"LastSettings", "LastListIndex", Int16Setting{&g.LastListIndex}},
        {"LastSettings", "LastInfoListIndex", Int16Setting{&g.LastInfoListIndex}},
        {"LastSettings", "LastFormsListIndex", Int16Setting{&g.LastFormsListIndex}},
        {"LastSettings", "SortBySource", &g.SortBySource},
        {"LastSettings", "SearchInSource", &g.SearchInSource},
        {"LastSettings", "MainFormWindowState", &g.MainFormWindow.WindowState},
        {"LastSettings", "MainFormWindowLeft", &g.MainFormWindow.Left},
        {"LastSettings", "MainFormWindowTop", &g.MainFormWindow.Top},
        {"LastSettings", "MainFormWindowWidth", &g.MainFormWindow.Width},
        {"LastSettings", "MainFormWindowHeight", &g.MainFormWindow.Height},
        {"LastSettings", "FindFormWindowLeft", &g.FindFormWindow.Left},
        {"LastSettings", "FindFormWindowTop", &g.FindFormWindow.Top},
        {"LastSettings", "FrameHeight", &g.FrameHeight},
        {"LastSettings", "FrameWidth", &g.FrameWidth},
    };
}

// Produces the stored text: numbers in decimal, flags as True or False, strings as they are. The
// same text serves as the default when loading, so an absent key loads back the value already
// held.
QString ToText(const Target& target)
{
    struct {
        QString operator()(QString* v) const { return *v; }
        QString operator()(std::int16_t* v) const { return QString::number(*v); }
        QString operator()(std::int32_t* v) const { return QString::number(*v); }
        // The whole 32-bit value is written. For example, 40000 is saved, but on the next load it
        // is out of 16-bit range and leaves the variable unchanged.
        QString operator()(Int16Setting v) const { return QString::number(*v.value); }
        QString operator()(bool* v) const { return *v ? QStringLiteral("True") : QStringLiteral("False"); }
    } visitor;
    return std::visit(visitor, target);
}

// Trims blanks, parses as a 64-bit number, then range-checks against Int. For int16_t, " 123 "
// gives 123, while "40000" and "12x" both give nullopt.
template <class Int>
std::optional<Int> ToInteger(const QString& text)
{
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
        return std::nullopt;
    return static_cast<Int>(value);
}

// Accepts True or False in any letter case after trimming, so " true " gives true. Anything else,
// including "1" or an empty text, gives nullopt.
std::optional<bool> ToFlag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A text that does not convert to the variable's type leaves the variable as it was.
void Assign(const Target& target, const QString& text)
{
    // Holds the text by reference for this one call. Strings are assigned untrimmed, even when
    // empty, unlike numbers and flags.
    struct {
        const QString& text;
        void operator()(QString* v) const { *v = text; }
        void operator()(std::int16_t* v) const
        {
            if (auto n = ToInteger<std::int16_t>(text))
                *v = *n;
        }
        void operator()(std::int32_t* v) const
        {
            if (auto n = ToInteger<std::int32_t>(text))
                *v = *n;
        }
        // Range-checked as 16-bit, then widened into the 32-bit variable.
        void operator()(Int16Setting v) const
        {
            if (auto n = ToInteger<std::int16_t>(text))
                *v.value = *n;
        }
        void operator()(bool* v) const
        {
            if (auto f = ToFlag(text))
                *v = *f;
        }
    } visitor{text};
    std::visit(visitor, target);
}

// A function-local static, created on first use and empty until SetSettingWriter fills it.
SettingWriter& Writer()
{
    static SettingWriter writer;
    return writer;
}

} // namespace

// Moves the new writer in; an empty function sends later saves back to the platform store.
void SetSettingWriter(SettingWriter writer)
{
    Writer() = std::move(writer);
}

// Reads in table order under the application title. Variables set earlier, such as by InitGlobals,
// act as the defaults for absent keys.
void LoadSettings()
{
    const QString app = platform::app::Title();
    for (const Setting& s : Settings()) {
        platform::resume([&] {
            const QString text = platform::settings::GetSetting(app, s.section, s.key, ToText(s.target));
            Assign(s.target, text);
        });
    }
}

void SaveSettings()
{
    const QString app = platform::app::Title();
    // Settings() returns a fresh vector, so this swap leaves the order LoadSettings reads
    // unchanged.
    std::vector<Setting> order = Settings();
    // FrameWidth is written before FrameHeight.
    std::swap(order[24], order[25]);
    for (const Setting& s : order) {
        platform::resume([&] {
            // Checked for each row, so the writer in place when a row is written decides where
            // that row goes.
            if (Writer())
                Writer()(app, s.section, s.key, ToText(s.target));
            else
                platform::settings::SaveSetting(app, s.section, s.key, ToText(s.target));
        });
    }
}

} // namespace core
