// Recognition of an import file by its content, the splitting of a CSV line and the reader
// of the CSV text format (which stores nothing).

#include "exchange/formats/formats.h"
#include "exchange/formats/formats_common.h"

#include "core/itemdb.h"
#include "platform/sys/textfile.h"

namespace exchange {

using platform::textfile::TextFile;
using namespace detail;

namespace {

// A semicolon between double quotes while the line is split.
constexpr char16_t Protected = 7;

QString Recognise(const QString& line)
{
    if (!line.contains(QStringLiteral("MOVRA")))
        return QString();
    if (line.contains(QStringLiteral("ITEMS ASCII")))
        return QStringLiteral("ASCII");
    if (line.contains(QStringLiteral("ITEMS TEXT")))
        return QStringLiteral("TEXT");
    if (line.contains(QStringLiteral("ITEMS FORM")))
        return QStringLiteral("FORM");
    if (line.contains(QStringLiteral("ITEMS INFO")))
        return QStringLiteral("INFO");
    return QString();
}

} // namespace

QString CheckFormat(const QString& file, QString& language, ExchangeHost& host)
{
    if (!core::FileExists(file))
        return QString();
    HostBusy busy(host);
    QString format = QStringLiteral("UNKNOWN");
    // A file that cannot be read is not recognised; the dialog says so.
    platform::resume([&] {
        TextFile in(file, TextFile::Input);
        while (!in.Eof()) {
            const QString kind = Recognise(in.ReadLine());
            if (!kind.isEmpty()) {
                format = kind;
                break;
            }
        }
        in.Close();
    });
    if (format != QStringLiteral("ASCII") && format != QStringLiteral("TEXT"))
        return format;
    platform::resume([&] {
        TextFile in(file, TextFile::Input);
        while (!in.Eof()) {
            const QString line = in.ReadLine();
            if (format == QStringLiteral("ASCII")) {
                const qsizetype at = line.indexOf(QStringLiteral("LANGUAGE="));
                if (at >= 0) {
                    // The character after "=" (a blank in every file written here) is skipped.
                    language = line.mid(at + 10);
                    break;
                }
            } else if (line.contains(QStringLiteral("FORM; REFERENCE;"))) {
                language = SplitLine(line).last();
                break;
            }
        }
        in.Close();
    });
    return format;
}

QStringList SplitLine(const QString& text)
{
    QString line = TrimBlanks(text);
    if (line.isEmpty())
        return {QString()};
    // Pairs of double quotes, from the start: the semicolons between them are protected and
    // both quotes go; a quote without a partner goes alone.
    for (qsizetype first = line.indexOf(u'"'); first >= 0; first = line.indexOf(u'"')) {
        const qsizetype second = line.indexOf(u'"', first + 1);
        if (second < 0) {
            line.remove(first, 1);
            continue;
        }
        for (qsizetype i = first + 1; i < second; ++i) {
            if (line[i] == u';')
                line[i] = QChar(Protected);
        }
        line.remove(second, 1);
        line.remove(first, 1);
    }
    QStringList fields;
    qsizetype start = 0;
    for (qsizetype semicolon = line.indexOf(u';'); semicolon >= 0; semicolon = line.indexOf(u';', start)) {
        fields << line.mid(start, semicolon - start);
        start = semicolon + 1;
    }
    // The text after the last semicolon is a field only when there is some.
    if (start < line.size() || fields.isEmpty())
        fields << line.mid(start);
    for (QString& field : fields) {
        field = TrimBlanks(field);
        field.replace(QChar(Protected), u';');
    }
    return fields;
}

std::vector<QStringList> ImportCSV(const QString& file, ExchangeHost& host)
{
    std::vector<QStringList> table;
    if (!core::FileExists(file))
        return table;
    HostBusy busy(host);
    try {
        TextFile in(file, TextFile::Input);
        bool header = false;
        while (!in.Eof()) {
            const QString line = in.ReadLine();
            if (line.contains(QStringLiteral("FORM; REFERENCE;"))) {
                QStringList fields = SplitLine(line);
                // The language is the header's last field, as the recognition takes it.
                if (!LanguageAccepted(host, file, fields.last()))
                    return table;
                table.push_back(std::move(fields));
                header = true;
                break;
            }
        }
        // Nothing can be read from it: no success is shown for it.
        if (!header)
            host.Tell(Text(QStringLiteral("The file has no \"FORM; REFERENCE;\" line, and nothing was read:")) + CrLf + file,
                      Notice::Warning);
        if (header) {
            const qsizetype columns = table.front().size();
            while (!in.Eof()) {
                QStringList fields = SplitLine(in.ReadLine());
                if (fields.size() != columns)
                    break;
                table.push_back(std::move(fields));
            }
        }
        in.Close();
    } catch (const platform::Error& e) {
        TellReadFailure(host, file, e);
    }
    return table;
}

} // namespace exchange
