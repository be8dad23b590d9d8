#include "platform/sys/textfile.h"

#include "platform/error.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <bit>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::textfile {

namespace {

QString& codePageOverride()
{
    static QString codePage;
    return codePage;
}

bool isUtf8(const QString& codePage)
{
    return codePage.compare(QStringLiteral("UTF-8"), Qt::CaseInsensitive) == 0
        || codePage.compare(QStringLiteral("UTF8"), Qt::CaseInsensitive) == 0;
}

const char* const utf32Native = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// One iconv conversion descriptor, closed with its owner.
class Converter {
public:
    Converter(const QString& to, const QString& from)
    {
        cd_ = iconv_open(to.toLatin1().constData(), from.toLatin1().constData());
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw Error(err::InvalidCall, QStringLiteral("The code page %1 cannot be converted.").arg(to == QLatin1String(utf32Native) ? from : to));
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t get() const { return cd_; }
    void reset() const { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

private:
    iconv_t cd_;
};

constexpr qsizetype bufferSize = 64 * 1024;

// Appends the UTF-8 of a valid UTF-16 text (as QString::toUtf8 gives it) to `out`, without an
// array of its own for every line.
void AppendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 3); // a UTF-16 unit never takes more than 3 bytes
    auto* p = reinterpret_cast<unsigned char*>(out.data() + at);
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        const char16_t c = *s++;
        if (c < 0x80) {
            *p++ = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            *p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c)) {
            const char32_t u = QChar::surrogateToUcs4(c, *s++); // valid: the low half follows
            *p++ = static_cast<unsigned char>(0xF0 | (u >> 18));
            *p++ = static_cast<unsigned char>(0x80 | ((u >> 12) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (u & 0x3F));
        } else {
            *p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
            *p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(reinterpret_cast<char*>(p) - out.constData());
}

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file of mode Replace: written beside the target and renamed over it only when every
// byte reached the disk. Each write and the final flush are checked here, since a buffered
// write that fails later (a full disk at the last block) must not leave a cut file in place
// of the old one.
class Replacement {
public:
    explicit Replacement(const QString& target) : target_(QFile::encodeName(target))
    {
        QByteArray name = target_ + ".XXXXXX";
        fd_ = mkostemp(name.data(), O_CLOEXEC);
        if (fd_ < 0)
            throw Error(err::PathFileAccess,
                        QStringLiteral("The file \"%1\" cannot be opened for writing: %2").arg(target, SystemError(errno)));
        temporary_ = name;
        // The permissions the target has, or those of a new file.
        struct stat existing {};
        mode_t mode;
        if (::stat(target_.constData(), &existing) == 0) {
            mode = existing.st_mode & 07777;
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        ::fchmod(fd_, mode);
        pending_.reserve(bufferSize + 4096);
    }
    ~Replacement()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temporary_.isEmpty())
            ::unlink(temporary_.constData());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // The bytes, then CR LF when `newline`; false once any byte failed (Reason() says why).
    bool Write(const QByteArray& bytes, bool newline)
    {
        if (error_ != 0)
            return false;
        pending_.append(bytes);
        return Written(newline);
    }

    // The same for a valid UTF-16 text in UTF-8, encoded straight into the pending block.
    bool WriteUtf8(QStringView text, bool newline)
    {
        if (error_ != 0)
            return false;
        AppendUtf8(pending_, text);
        return Written(newline);
    }

    // Flushes, syncs, closes and renames over the target; false (the target untouched, the
    // temporary file removed) when any of it failed.
    bool Commit()
    {
        if (!Flush())
            return false;
        if (::fsync(fd_) != 0)
            return Fail(errno);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            return Fail(errno);
        if (::rename(temporary_.constData(), target_.constData()) != 0)
            return Fail(errno);
        temporary_.clear();
        // The rename itself reaches the disk with the folder.
        const qsizetype slash = target_.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target_.left(slash);
        const int dir = ::open(folder.constData(), O_RDONLY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

    QString Reason() const { return SystemError(error_); }

private:
    bool Written(bool newline)
    {
        if (newline)
            pending_.append("\r\n", 2);
        return pending_.size() < bufferSize || Flush();
    }

    bool Flush()
    {
        const char* data = pending_.constData();
        qsizetype left = pending_.size();
        while (left > 0) {
            const ssize_t n = ::write(fd_, data, static_cast<std::size_t>(left));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                return Fail(errno);
            }
            if (n == 0)
                return Fail(ENOSPC);
            data += n;
            left -= n;
        }
        pending_.resize(0); // keeps the block for the next lines
        return true;
    }

    bool Fail(int error)
    {
        error_ = error == 0 ? EIO : error;
        pending_.clear();
        return false;
    }

    QByteArray target_;
    QByteArray temporary_; // removed unless renamed over the target
    int fd_ = -1;
    QByteArray pending_;
    int error_ = 0;
};

} // namespace

QString SystemCodePage()
{
    if (!codePageOverride().isEmpty())
        return codePageOverride();
    // The character set of the locale the environment names, read without touching the
    // process's own locale.
    QString codePage;
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
        codePage = QString::fromLatin1(nl_langinfo_l(CODESET, locale));
        freelocale(locale);
    }
    // The C/POSIX locale (and an unusable environment) counts as UTF-8.
    if (codePage.isEmpty() || codePage == QLatin1String("ANSI_X3.4-1968"))
        codePage = QStringLiteral("UTF-8");
    return codePage;
}

void SetCodePage(const QString& codePage)
{
    codePageOverride() = codePage;
}

struct TextFile::Impl {
    QString path;
    Mode mode;
    QString codePage;
    bool utf8 = true;
    QFile file;
    std::unique_ptr<Replacement> replacement; // mode Replace: the temporary file renamed at Close()
    std::unique_ptr<Converter> converter; // code page <-> UTF-32, unused for UTF-8
    bool open = false;
    QString lineEnd;
    // Input: from this byte of the file on a LF alone ends a line too, which is after the last
    // CR LF (or from the start in a file without any): an editor that ends lines with LF alone
    // saved the file, or the part after a head that was written with CR LF.
    qint64 lfFrom = 0;
    qint64 bufferStart = 0; // the byte of the file the buffer begins with
    long long unmappable = 0;
    long long undecodable = 0; // lines read that held a sequence the code page does not know


    // Input: bytes read from the file and not yet handed out.
    QByteArray buffer;
    QByteArray lineBytes; // a line that runs across the end of the buffer
    QStringDecoder utf8Decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
    qsizetype pos = 0;
    bool exhausted = false;

    // Fills the buffer when all of it has been used; false at the end of the file.
    bool fill()
    {
        if (pos < buffer.size())
            return true;
        buffer.clear();
        pos = 0;
        if (exhausted)
            return false;
        bufferStart = file.pos();
        buffer.resize(bufferSize);
        const qint64 n = file.read(buffer.data(), bufferSize);
        if (n < 0)
            throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
        buffer.resize(n);
        if (n == 0)
            exhausted = true;
        return n > 0;
    }

    // The byte after the file's last CR LF, or 0 when it has none; the file is read from its
    // start again afterwards.
    qint64 afterLastCrLf()
    {
        qint64 after = 0;
        qint64 offset = 0;
        bool crAtEnd = false;
        QByteArray chunk(bufferSize, Qt::Uninitialized);
        for (;;) {
            const qint64 n = file.read(chunk.data(), bufferSize);
            if (n < 0)
                throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
            if (n == 0)
                break;
            const QByteArrayView bytes(chunk.constData(), n);
            if (crAtEnd && bytes.front() == '\n')
                after = offset + 1;
            const qsizetype last = bytes.lastIndexOf("\r\n");
            if (last >= 0)
                after = offset + last + 2;
            crAtEnd = bytes.back() == '\r';
            offset += n;
        }
        if (!file.seek(0))
            throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
        return after;
    }

    QString decode(QByteArrayView bytes)
    {
        if (utf8) {
            utf8Decoder.resetState(); // hasError() for this line alone
            QString text = utf8Decoder(bytes); // invalid sequences become U+FFFD
            if (utf8Decoder.hasError())
                ++undecodable;
            return text;
        }
        converter->reset();
        std::vector<char32_t> out(static_cast<std::size_t>(bytes.size()) + 1);
        char* in = const_cast<char*>(bytes.constData());
        std::size_t inLeft = static_cast<std::size_t>(bytes.size());
        char* outPtr = reinterpret_cast<char*>(out.data());
        std::size_t outLeft = out.size() * sizeof(char32_t);
        bool counted = false;
        while (inLeft > 0) {
            if (iconv(converter->get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                const std::size_t used = out.size() * sizeof(char32_t) - outLeft;
                out.resize(out.size() * 2);
                outPtr = reinterpret_cast<char*>(out.data()) + used;
                outLeft = out.size() * sizeof(char32_t) - used;
                continue;
            }
            // An invalid or cut-off sequence: replace one byte and go on.
            if (!counted) {
                ++undecodable;
                counted = true;
            }
            if (outLeft < sizeof(char32_t)) {
                const std::size_t used = out.size() * sizeof(char32_t) - outLeft;
                out.resize(out.size() * 2);
                outPtr = reinterpret_cast<char*>(out.data()) + used;
                outLeft = out.size() * sizeof(char32_t) - used;
            }
            const char32_t replacement = U'\uFFFD';
            std::memcpy(outPtr, &replacement, sizeof replacement);
            outPtr += sizeof replacement;
            outLeft -= sizeof replacement;
            ++in;
            --inLeft;
            converter->reset();
        }
        const std::size_t count = (out.size() * sizeof(char32_t) - outLeft) / sizeof(char32_t);
        return QString::fromUcs4(out.data(), static_cast<qsizetype>(count));
    }

    QByteArray encode(const QString& text, long long& unmappableCount) const
    {
        if (utf8)
            return text.toUtf8();
        const QList<uint> ucs4 = text.toUcs4();
        QByteArray out;
        out.resize(ucs4.size() + 16);
        char* in = reinterpret_cast<char*>(const_cast<uint*>(ucs4.constData()));
        std::size_t inLeft = static_cast<std::size_t>(ucs4.size()) * sizeof(uint);
        char* outPtr = out.data();
        std::size_t outLeft = static_cast<std::size_t>(out.size());
        converter->reset();
        auto grow = [&] {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<std::size_t>(out.size() - used);
        };
        while (inLeft > 0) {
            if (iconv(converter->get(), &in, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                grow();
                continue;
            }
            // A character the code page cannot hold.
            if (outLeft < 1)
                grow();
            *outPtr++ = '?';
            --outLeft;
            ++unmappableCount;
            in += sizeof(uint);
            inLeft -= sizeof(uint);
        }
        // Ends a stateful encoding's shift sequence.
        while (iconv(converter->get(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1) && errno == E2BIG)
            grow();
        out.resize(outPtr - out.data());
        return out;
    }
};

TextFile::TextFile(const QString& path, Mode mode) : impl_(std::make_unique<Impl>())
{
    Impl& f = *impl_;
    f.path = path;
    f.mode = mode;
    f.codePage = SystemCodePage();
    f.utf8 = isUtf8(f.codePage);
    if (!f.utf8) {
        f.converter = mode == Input ? std::make_unique<Converter>(QString::fromLatin1(utf32Native), f.codePage)
                                    : std::make_unique<Converter>(f.codePage, QString::fromLatin1(utf32Native));
    }
    f.file.setFileName(path);
    if (mode == Input) {
        if (QFileInfo(path).isDir())
            throw Error(err::PathFileAccess, QStringLiteral("The file \"%1\" cannot be opened for reading: it is a folder.").arg(path));
        if (!f.file.open(QIODevice::ReadOnly))
            throw Error(err::FileNotFound, QStringLiteral("The file \"%1\" cannot be opened for reading: %2").arg(path, f.file.errorString()));
        // A file saved by an editor that ends its lines with LF alone would otherwise be one line.
        f.lfFrom = f.afterLastCrLf();
    } else if (mode == Replace) {
        if (QFileInfo(path).isDir())
            throw Error(err::PathFileAccess, QStringLiteral("The file \"%1\" cannot be opened for writing: it is a folder.").arg(path));
        f.replacement = std::make_unique<Replacement>(path);
    } else {
        if (!f.file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Error(err::PathFileAccess, QStringLiteral("The file \"%1\" cannot be opened for writing: %2").arg(path, f.file.errorString()));
    }
    f.open = true;
}

TextFile::~TextFile()
{
    // Closing here cannot report a failure; callers that care call Close(). A replacement
    // never closed is thrown away with its QSaveFile, leaving the target as it was.
    if (impl_->open && !impl_->replacement)
        impl_->file.close();
}

void TextFile::Write(const QString& text, bool newline)
{
    Impl& f = *impl_;
    if (!f.open || f.mode == Input)
        throw Error(err::BadFileMode, QStringLiteral("The file \"%1\" is not open for writing.").arg(f.path));
    if (f.replacement) {
        // UTF-8 goes straight into the pending block; a text that is not valid UTF-16 is
        // encoded as in every other code page.
        const bool written = f.utf8 && text.isValidUtf16() ? f.replacement->WriteUtf8(text, newline)
                                                            : f.replacement->Write(f.encode(text, f.unmappable), newline);
        if (!written)
            throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be written: %2").arg(f.path, f.replacement->Reason()));
        return;
    }
    QByteArray bytes = f.encode(text, f.unmappable);
    if (newline)
        bytes += "\r\n";
    if (f.file.write(bytes) != bytes.size())
        throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be written: %2").arg(f.path, f.file.errorString()));
}

QString TextFile::ReadLine()
{
    Impl& f = *impl_;
    if (!f.open || f.mode != Input)
        throw Error(err::BadFileMode, QStringLiteral("The file \"%1\" is not open for reading.").arg(f.path));
    if (!f.fill())
        throw Error(err::InputPastEnd, QStringLiteral("Reading past the end of the file \"%1\".").arg(f.path));
    // A line is decoded where it stands in the buffer; one that runs across the buffer's end
    // is gathered first.
    bool gathered = false;
    qsizetype start = 0;
    qsizetype length = 0;
    const auto take = [&](qsizetype from, qsizetype count) {
        if (gathered) {
            f.lineBytes.append(f.buffer.constData() + from, count);
        } else {
            start = from;
            length = count;
        }
    };
    const auto gather = [&](qsizetype from, qsizetype count) {
        if (!gathered)
            f.lineBytes.resize(0);
        gathered = true;
        f.lineBytes.append(f.buffer.constData() + from, count);
    };
    for (;;) {
        const qsizetype cr = f.buffer.indexOf('\r', f.pos);
        {
            const qsizetype lf = f.buffer.indexOf('\n', std::max(f.pos, qsizetype(f.lfFrom - f.bufferStart)));
            if (lf >= 0 && (cr < 0 || lf < cr)) {
                take(f.pos, lf - f.pos);
                f.pos = lf + 1;
                f.lineEnd = QStringLiteral("\n");
                break;
            }
        }
        if (cr < 0) {
            gather(f.pos, f.buffer.size() - f.pos);
            f.pos = f.buffer.size();
            if (!f.fill()) {
                f.lineEnd.clear(); // the last line, without a line end
                break;
            }
            continue;
        }
        // The buffer is filled again when the CR is its last byte: the line is gathered first.
        if (cr + 1 >= f.buffer.size())
            gather(f.pos, cr - f.pos);
        else
            take(f.pos, cr - f.pos);
        f.pos = cr + 1;
        // A LF right after the CR belongs to the line end, also across a buffer boundary.
        f.lineEnd = QStringLiteral("\r");
        if (f.fill() && f.buffer[f.pos] == '\n') {
            ++f.pos;
            f.lineEnd = QStringLiteral("\r\n");
        }
        break;
    }
    return f.decode(gathered ? QByteArrayView(f.lineBytes) : QByteArrayView(f.buffer.constData() + start, length));
}

bool TextFile::Eof() const
{
    Impl& f = *impl_;
    if (!f.open || f.mode != Input)
        return true;
    return !f.fill();
}

void TextFile::Close()
{
    Impl& f = *impl_;
    if (!f.open)
        return;
    f.open = false;
    if (f.replacement) {
        const bool committed = f.replacement->Commit();
        const QString reason = f.replacement->Reason();
        f.replacement.reset();
        if (!committed)
            throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be written: %2").arg(f.path, reason));
        return;
    }
    const bool flushed = f.mode == Output ? f.file.flush() : true;
    const QString reason = f.file.errorString();
    f.file.close();
    if (!flushed)
        throw Error(err::DeviceIo, QStringLiteral("The file \"%1\" cannot be written: %2").arg(f.path, reason));
}

QString TextFile::LineEnd() const
{
    return impl_->lineEnd;
}

bool TextFile::Holds(const QString& text) const
{
    const Impl& f = *impl_;
    if (f.utf8 || !f.converter || f.mode == Input)
        return text.isValidUtf16();
    long long unmappable = 0;
    f.encode(text, unmappable);
    return unmappable == 0 && text.isValidUtf16();
}

long long TextFile::Unmappable() const
{
    return impl_->unmappable;
}

long long TextFile::Undecodable() const
{
    return impl_->undecodable;
}

} // namespace platform::textfile
