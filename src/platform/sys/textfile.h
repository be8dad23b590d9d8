#pragma once

// Sequential text files in the system code page (the locale's character set; the C/POSIX
// locale counts as UTF-8). A character the code page cannot hold is written as "?".

#include <QString>

#include <memory>

namespace platform::textfile {

class TextFile {
public:
    enum Mode { Input, Output, Replace };
    // Output replaces the file. Replace writes to a temporary file in the same folder that
    // Close() renames over the target once all of it is written: until then, and when the file
    // is never closed or its writing fails, the target stays as it was. A file that cannot be
    // opened throws platform::Error.
    TextFile(const QString& path, Mode mode);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Writes the text, then CR LF when newline is true. Write failures throw; Close() reports
    // the last of them (the destructor closes silently).
    void Write(const QString& text, bool newline = true);
    // Reads one line: it ends at CR LF or at a CR alone; a lone LF belongs to the line, except
    // after the file's last CR LF (in a file saved by an editor that ends lines with LF alone,
    // or in the part of it such an editor wrote after a head of CR LF lines): there a LF ends
    // a line too. Throws at the end of the file. A byte sequence the
    // code page does not know reads as U+FFFD.
    QString ReadLine();
    // How the line ReadLine() returned last ended: "\r\n", "\r", "\n" (in a file without CR LF),
    // or empty at the end of the file.
    QString LineEnd() const;
    // Whether the file's code page holds every character of the text (nothing would be "?").
    bool Holds(const QString& text) const;
    // The characters written as "?" so far, because the code page cannot hold them.
    long long Unmappable() const;
    // The lines read so far that held a byte sequence the code page does not know.
    long long Undecodable() const;
    bool Eof() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The code page in use ("UTF-8", "ISO-8859-1", ...), taken when a file is opened: the
// character set of the locale the environment names (LC_ALL, LC_CTYPE, LANG).
QString SystemCodePage();
// Tests use another code page (an iconv name); empty returns to the locale's.
void SetCodePage(const QString& codePage);

} // namespace platform::textfile
