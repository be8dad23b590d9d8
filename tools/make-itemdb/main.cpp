// make-itemdb: builds an empty or seeded item database.

#include "itemdb_maker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

// The help text ends with the rows file format from RowsFileHelp.
QString Usage()
{
    return QStringLiteral(
        "Usage: make-itemdb [options] FILE\n"
        "\n"
        "Creates the item database FILE: the tables LanguageTable(Languages), FormTable(Forms, <lang>...),\n"
        "ItemTable(Forms, Reference, <lang>...) and InfoTable(Reference, <lang>, <lang>Info...), the\n"
        "language English, case-insensitive indexes on the key columns, and the properties ZAVName\n"
        "= \"MOVRA Items\", ZAVMajor = \" 3\", ZAVMinor = \" 6\" and ZAVRevision = \"0201\".\n"
        "\n"
        "Options:\n"
        "  -l, --language NAME   add the language NAME after English (may be repeated)\n"
        "  -r, --rows FILE       insert the rows of FILE (format below)\n"
        "      --if-missing      when FILE exists, leave it as it is and succeed\n"
        "      --force           replace an existing FILE\n"
        "      --marker TEXT     the value of ZAVName instead of \"MOVRA Items\"\n"
        "      --no-marker       leave the property ZAVName out\n"
        "      --major TEXT, --minor TEXT, --revision TEXT\n"
        "                        the values of ZAVMajor, ZAVMinor, ZAVRevision\n"
        "      --no-version      leave ZAVMajor, ZAVMinor and ZAVRevision out\n"
        "      --no-properties   leave the properties table out altogether\n"
        "      --no-tables       leave the four tables out (no languages, no rows)\n"
        "      --no-indexes      leave the indexes out\n"
        "  -h, --help            show this text\n"
        "\n"
        "Exit status: 0 done (or FILE left alone with --if-missing), 1 failure, 2 wrong usage.\n"
        "\n") +
           itemdb::RowsFileHelp();
}

// Writes the message and a hint to standard error and gives exit status 2, which main returns for
// every wrong use of the options.
int UsageError(const QString& message)
{
    QTextStream(stderr) << "make-itemdb: " << message << "\nTry 'make-itemdb --help'.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, leaving only the options and the file name.
    const QStringList args = QCoreApplication::arguments().mid(1);

    itemdb::Options options;
    QString rowsFile;
    QString output;
    bool ifMissing = false;

    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Takes the next argument as the option's value and moves `i` past it. It returns false
        // when the option is the last argument, so no value is read beyond the list. A value
        // starting with a dash is still taken as the value.
        auto value = [&](QString& target) {
            if (i + 1 >= args.size())
                return false;
            target = args[++i];
            return true;
        };
        QString text;
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            QTextStream(stdout) << Usage();
            return 0;
        } else if (a == QLatin1String("-l") || a == QLatin1String("--language")) {
            // Language names must not be empty; a name already present, such as English, is not
            // added a second time.
            if (!value(text) || text.isEmpty())
                return UsageError(QStringLiteral("%1 needs a language name").arg(a));
            if (!options.languages.contains(text))
                options.languages << text;
        } else if (a == QLatin1String("-r") || a == QLatin1String("--rows")) {
            if (!value(rowsFile))
                return UsageError(QStringLiteral("%1 needs a file name").arg(a));
        } else if (a == QLatin1String("--if-missing")) {
            ifMissing = true;
        } else if (a == QLatin1String("--force")) {
            options.replace = true;
        } else if (a == QLatin1String("--marker")) {
            // An empty marker text is accepted as the value.
            if (!value(options.markerValue))
                return UsageError(QStringLiteral("--marker needs a text"));
        } else if (a == QLatin1String("--no-marker")) {
            options.marker = false;
        } else if (a == QLatin1String("--major")) {
            if (!value(options.major))
                return UsageError(QStringLiteral("--major needs a text"));
        } else if (a == QLatin1String("--minor")) {
            if (!value(options.minor))
                return UsageError(QStringLiteral("--minor needs a text"));
        } else if (a == QLatin1String("--revision")) {
            if (!value(options.revision))
                return UsageError(QStringLiteral("--revision needs a text"));
        } else if (a == QLatin1String("--no-version")) {
            options.version = false;
        } else if (a == QLatin1String("--no-properties")) {
            options.properties = false;
        } else if (a == QLatin1String("--no-tables")) {
            options.tables = false;
        } else if (a == QLatin1String("--no-indexes")) {
            options.indexes = false;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // Reached for any argument of two or more characters that starts with a dash and
            // matched no branch above; a lone "-" skips this and becomes the file name.
            return UsageError(QStringLiteral("unknown option %1").arg(a));
        } else if (output.isEmpty()) {
            // The first non-option argument is the file; options may come before or after it.
            output = a;
        } else {
            return UsageError(QStringLiteral("more than one FILE given"));
        }
    }
    if (output.isEmpty())
        return UsageError(QStringLiteral("no FILE given"));

    // Checked before the rows file is read, so when FILE exists a missing or broken rows file does
    // not matter.
    if (ifMissing && QFileInfo::exists(output))
        return 0;

    try {
        itemdb::Content content;
        // The rows file is read before Make, so that languages its LANGUAGES lines name are
        // appended to options.languages and get their columns.
        if (!rowsFile.isEmpty())
            content = itemdb::ReadRowsFile(rowsFile, options.languages);
        itemdb::Make(output, options, content);
    } catch (const platform::Error& e) {
        QTextStream(stderr) << "make-itemdb: " << e.Description() << "\n";
        return 1;
    }
    return 0;
}
