// The CSV line splitter: never empty, no field with blanks at its ends or a double quote, and
// no semicolon in a field unless the line had double quotes to protect it (or held the
// character 7, which stands for a protected semicolon while the line is split).

#include "fuzz_support.h"

#include "exchange/formats/formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    const QStringList fields = exchange::SplitLine(line);
    fuzzsupport::Check(!fields.isEmpty(), "no field");
    qsizetype semicolons = 0;
    for (const QString& field : fields) {
        fuzzsupport::Check(!field.startsWith(u' ') && !field.endsWith(u' '), "a field keeps blanks at an end");
        fuzzsupport::Check(!field.contains(u'"'), "a field keeps a double quote");
        fuzzsupport::Check(line.contains(u'"') || line.contains(QChar(7)) || !field.contains(u';'), "a semicolon without quotes stays in a field");
        semicolons += field.count(u';');
    }
    fuzzsupport::Check(fields.size() - 1 + semicolons <= line.count(u';') + line.count(QChar(7)), "more fields than semicolons");
    return 0;
}
