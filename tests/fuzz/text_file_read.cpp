// The text-file line reader: the lines and their ends put back together give the whole file,
// whatever its line ends (CR LF, CR, a lone LF inside a line, none at the end; LF alone after
// the file's last CR LF), in UTF-8 and in a single-byte code page, and also where a line end
// crosses the reader's buffer.

#include "fuzz_support.h"

#include "platform/error.h"
#include "platform/sys/textfile.h"

namespace {

using platform::textfile::TextFile;

// The reader's buffer size: a file longer than it has line ends across the boundary.
constexpr qsizetype kBuffer = 64 * 1024;

void ReadBack(const QByteArray& bytes, const QString& codePage)
{
    platform::textfile::SetCodePage(codePage);
    const QString path = fuzzsupport::WriteScratch(QStringLiteral("lines.txt"), bytes);
    // After the file's last CR LF (from its start in a file without one) a LF ends a line too.
    const qsizetype lastCrLf = bytes.lastIndexOf("\r\n");
    const qsizetype lfEnds = bytes.mid(lastCrLf < 0 ? 0 : lastCrLf + 2).count('\n');
    QString whole;
    qsizetype lines = 0;
    {
        TextFile in(path, TextFile::Input);
        while (!in.Eof()) {
            whole += in.ReadLine();
            const QString end = in.LineEnd();
            fuzzsupport::Check(end == QStringLiteral("\r\n") || end == QStringLiteral("\r") ||
                                   (lfEnds > 0 && end == QStringLiteral("\n")) || (end.isEmpty() && in.Eof()),
                               "a line without a line end before the end of the file");
            whole += end;
            ++lines;
        }
        bool threw = false;
        try {
            in.ReadLine();
        } catch (const platform::Error&) {
            threw = true;
        }
        fuzzsupport::Check(threw, "a line read past the end of the file");
        in.Close();
    }
    fuzzsupport::Check(lines <= bytes.count('\r') + lfEnds + 1, "more lines than line ends");
    if (codePage == QStringLiteral("UTF-8")) {
        // Invalid sequences read as U+FFFD; a CR ends any sequence, so reading line by line
        // changes nothing.
        fuzzsupport::Check(whole == QString::fromUtf8(bytes), "the lines do not give the file back");
    } else {
        fuzzsupport::Check(whole == QString::fromLatin1(bytes), "the lines do not give the file back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    // With the first byte's bit 4 set, also placed around the end of the reader's first
    // buffer, from 8 bytes before it to 7 after (a slow read: not for every input).
    const bool acrossBuffer = size > 0 && (data[0] & 0x10) != 0;
    const qsizetype shift = size > 0 ? data[0] % 16 : 0;
    for (const char* codePage : {"UTF-8", "ISO-8859-1"}) {
        ReadBack(bytes, QString::fromLatin1(codePage));
        if (acrossBuffer)
            ReadBack(QByteArray(kBuffer - 8 + shift, 'x') + bytes, QString::fromLatin1(codePage));
    }
    platform::textfile::SetCodePage(QString());
    return 0;
}
