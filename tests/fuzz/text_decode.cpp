// The engine's text decoder gives, for any bytes, exactly what Qt's UTF-8 decoder gives.

#include "fuzz_support.h"

#include "platform/dao/text_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    const QString ours = platform::dao::detail::DecodeUtf8(bytes.constData(), bytes.size());
    fuzzsupport::Check(ours == QString::fromUtf8(bytes), "decodes otherwise than QString::fromUtf8");
    return 0;
}
