#pragma once

// Sequential text files in the system code page (the locale's character set; the C/POSIX
// locale counts as UTF-8). A character the code page cannot hold is written as "?".

#include <QString>

#include <memory>

namespace platform::textfile {

class TextFile {
public:
    enum Mode { Input, Output };
    // Output replaces the file. A file that cannot be opened throws platform::Error.
    TextFile(const QString& path, Mode mode);
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Writes the text, then CR LF when newline is true.
    void Write(const QString& text, bool newline = true);
    // Reads one line: it ends at CR LF or at a CR alone; a lone LF belongs to the line.
    // Throws at the end of the file.
    QString ReadLine();
    bool Eof() const;
    void Close();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The code page in use ("UTF-8", "ISO-8859-1", ...).
QString SystemCodePage();

} // namespace platform::textfile
