// The rows file of make-itemdb: a small line format that is easy to write by hand.

#include "itemdb_maker.h"

#include <QFile>

namespace itemdb {

namespace {

// Every message starts with the path and line, e.g. rows.txt:4: the reference is missing, and
// carries the invalid-argument code.
[[noreturn]] void Fail(const QString& path, int line, const QString& message)
{
    throw platform::Error(platform::dao::errInvalidArgument, QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(message));
}

// Undoes \t \n \r \\ ; a field that is exactly \N is Null.
QVariant Unescape(const QString& field, const QString& path, int line)
{
    // Only a field that is exactly \N is Null; the same two characters inside a longer field fail
    // as an unknown escape.
    if (field == QLatin1String("\\N"))
        return QVariant();
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash as the last character has nothing to escape and fails instead of being kept.
        if (++i >= field.size())
            Fail(path, line, QStringLiteral("a field ends with a single backslash"));
        switch (field.at(i).unicode()) {
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case '\\':
            text += QLatin1Char('\\');
            break;
        // Any other escaped character fails rather than being kept as it stands.
        default:
            Fail(path, line, QStringLiteral("unknown escape \"\\%1\"").arg(field.at(i)));
        }
    }
    // The field a\tb, written with a backslash and a t, comes back as a, a TAB, and b.
    return text;
}

} // namespace

QString RowsFileHelp()
{
    return QStringLiteral(
        "Rows file: UTF-8 text, one row per line, fields separated by TAB characters.\n"
        "Empty lines and lines beginning with # are skipped. The first field says what the line is:\n"
        "\n"
        "  LANGUAGES  lang1  lang2 ...          the languages of the text fields of the lines that\n"
        "                                       follow, in this order (until the next LANGUAGES line);\n"
        "                                       languages not in the database yet are added to it.\n"
        "                                       Before any LANGUAGES line it is English alone.\n"
        "  FORM       form-key  text...          a FormTable row: one text per language\n"
        "  ITEM       form-key  reference  text...  an ItemTable row: one text per language\n"
        "  INFO       reference  title  info ...  an InfoTable row: a title and an info text per\n"
        "                                       language (columns <lang> and <lang>Info)\n"
        "\n"
        "Missing text fields at the end of a line are stored as Null, and so is a field that is\n"
        "exactly \\N. In a field, \\t, \\n, \\r and \\\\ stand for a TAB, a line feed, a carriage return\n"
        "and a backslash. Example (-> is a TAB):\n"
        "\n"
        "  LANGUAGES->English->German\n"
        "  FORM->Translate->Translate->Uebersetzen\n"
        "  ITEM->Translate->Save->Save->Speichern\n"
        "  INFO->Save->Saving->Writes the texts.\\nThen commits.->Speichern->\\N\n");
}

Content ReadRowsFile(const QString& path, QStringList& languages)
{
    QFile file(path);
    // An unreadable file throws with the file-not-found code, whatever reason QFile gives in the
    // message.
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(platform::dao::errFileNotFound, QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));

    Content content;
    // The text columns for lines before the first LANGUAGES line; each LANGUAGES line replaces
    // this list.
    QStringList current{QStringLiteral("English")};
    // Counts every line, skipped ones included, so messages point at the line as an editor numbers
    // it.
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        QString line = QString::fromUtf8(file.readLine());
        // The file is not opened in text mode, so the LF and any CR before it are both stripped,
        // and a file with CR LF line ends reads like one with LF.
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // split always returns at least one field, so `kind` exists even for a line without TABs.
        const QStringList fields = line.split(QLatin1Char('\t'));
        const QString kind = fields.first();

        // Maps the fields from `first` on to columns: one per language, or for INFO a title and an
        // info per language. With English and German, the INFO fields Saving, text, Speichern, \N
        // give English, EnglishInfo, German and GermanInfo, the last one Null. Columns left
        // without a field stay out of the map and are stored as Null; more fields than columns
        // fail.
        auto texts = [&](qsizetype first, bool infos) {
            QVariantMap map;
            const qsizetype perLanguage = infos ? 2 : 1;
            const qsizetype available = fields.size() - first;
            if (available > current.size() * perLanguage)
                Fail(path, lineNumber, QStringLiteral("%1 text fields for %2 languages").arg(available).arg(current.size()));
            for (qsizetype i = 0; i < available; ++i) {
                const QString& language = current[i / perLanguage];
                const QString column = (infos && i % 2 == 1) ? language + QStringLiteral("Info") : language;
                map.insert(column, Unescape(fields[first + i], path, lineNumber));
            }
            return map;
        };
        // A key must be present and not Null; an empty key is accepted.
        auto key = [&](qsizetype index, const char* what) {
            if (index >= fields.size())
                Fail(path, lineNumber, QStringLiteral("the %1 is missing").arg(QLatin1String(what)));
            const QVariant value = Unescape(fields[index], path, lineNumber);
            if (value.isNull())
                Fail(path, lineNumber, QStringLiteral("the %1 cannot be Null").arg(QLatin1String(what)));
            return value.toString();
        };

        // Names are unescaped like any field, so \N gives an empty name and fails.
        if (kind == QLatin1String("LANGUAGES")) {
            current.clear();
            for (qsizetype i = 1; i < fields.size(); ++i) {
                const QString name = Unescape(fields[i], path, lineNumber).toString();
                if (name.isEmpty())
                    Fail(path, lineNumber, QStringLiteral("an empty language name"));
                current << name;
                // New names are appended to the caller's list so that Build creates their columns;
                // names already there keep their place.
                if (!languages.contains(name))
                    languages << name;
            }
            if (current.isEmpty())
                Fail(path, lineNumber, QStringLiteral("LANGUAGES names no language"));
        } else if (kind == QLatin1String("FORM")) {
            const QString form = key(1, "form key");
            content.forms.push_back({form, texts(2, false)});
        } else if (kind == QLatin1String("ITEM")) {
            const QString form = key(1, "form key");
            const QString reference = key(2, "reference");
            content.items.push_back({form, reference, texts(3, false)});
        } else if (kind == QLatin1String("INFO")) {
            const QString reference = key(1, "reference");
            content.infos.push_back({reference, texts(2, true)});
        } else {
            // Kinds are matched case-sensitively, so "form" is an unknown kind.
            Fail(path, lineNumber, QStringLiteral("unknown line kind \"%1\" (LANGUAGES, FORM, ITEM or INFO)").arg(kind));
        }
    }
    return content;
}

} // namespace itemdb
