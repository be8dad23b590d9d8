// The recognition of an import file: any content is one of the known formats or "UNKNOWN",
// and only the two formats that name a language change it.

#include "fuzz_support.h"

#include "exchange/formats/formats.h"
#include "platform/sys/textfile.h"
#include "support/work_file_host.h"

namespace {

// Recognising a file tells nothing the target judges and asks nothing.
struct QuietHost : testsupport::WorkFileHost {
    void Tell(const QString&, exchange::Notice) override {}
    bool Ask(const QString&, const QString&) override { return false; }
} exchangeHost;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::StartApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::StartApplication();
    const QString path = fuzzsupport::WriteScratch(QStringLiteral("import.txt"), fuzzsupport::Bytes(data, size));
    for (const char* codePage : {"UTF-8", "ISO-8859-1"}) {
        platform::textfile::SetCodePage(QString::fromLatin1(codePage));
        const QString kept = QStringLiteral("\x1f kept");
        QString language = kept;
        const QString format = exchange::CheckFormat(path, language, exchangeHost);
        const QStringList known = {"ASCII", "TEXT", "FORM", "INFO", "UNKNOWN"};
        fuzzsupport::Check(known.contains(format), "an unknown answer");
        if (format != QStringLiteral("ASCII") && format != QStringLiteral("TEXT"))
            fuzzsupport::Check(language == kept, "the language changed for a file that names none");
    }
    platform::textfile::SetCodePage(QString());
    return 0;
}
