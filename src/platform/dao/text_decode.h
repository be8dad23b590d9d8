#pragma once

// Texts read from the engine (UTF-8) into QString.

#include <QString>

namespace platform::dao::detail {

// What QString::fromUtf8 gives for these bytes, sooner for the usual ASCII texts: they are
// widened in one pass the compiler vectorizes, where Qt's decoder takes the short texts of a
// table byte by byte.
QString DecodeUtf8(const char* text, qsizetype bytes);

} // namespace platform::dao::detail
