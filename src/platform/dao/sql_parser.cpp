/*
 * Turns the program's small query text into a Query. Tokenize splits the text into words,
 * double-quoted values, "*", "," and "=", and always ends with an End token. Parser then reads
 * those tokens with one token of lookahead. Every error goes through Fail, which throws errSyntax
 * with a 1-based position and the source cut to 200 characters. ScanValues is a separate pass over
 * quotes only. IsNameCharacter is the word rule shared by the tokenizer and IsStatementName.
 */
#include "platform/dao/sql_parser.h"

#include "platform/dao/dao.h"

#include <QChar>

namespace platform::dao::detail {

namespace {

enum class Kind { Word, Text, Star, Comma, Equals, End };

struct Token {
    Kind kind = Kind::End;
    QString text; // a word as written, or a value with its quotes undone
    qsizetype position = 0;
};

// Keeps error messages bounded: text over 200 UTF-16 units becomes its first 200 followed by
// "...".
QString Shorten(const QString& text)
{
    constexpr qsizetype kMax = 200;
    return text.size() > kMax ? text.left(kMax) + QStringLiteral("...") : text;
}

[[noreturn]] void Fail(const QString& source, qsizetype position, const QString& what)
{
    throw Error(errSyntax, QStringLiteral("Syntax error in query \"%1\" at position %2: %3.")
                               .arg(Shorten(source))
                               .arg(position + 1)
                               .arg(what));
}

// End falls out of the switch to the final return.
QString Describe(const Token& token)
{
    switch (token.kind) {
    case Kind::Word:
        return QStringLiteral("\"%1\"").arg(token.text);
    case Kind::Text:
        return QStringLiteral("a quoted value");
    case Kind::Star:
        return QStringLiteral("\"*\"");
    case Kind::Comma:
        return QStringLiteral("\",\"");
    case Kind::Equals:
        return QStringLiteral("\"=\"");
    case Kind::End:
        break;
    }
    return QStringLiteral("the end of the text");
}

// A valid surrogate pair gives one code point and sets *units to 2. Any other unit, including a
// lone surrogate, is returned as it is with *units 1.
char32_t CodePointAt(const QString& s, qsizetype i, int* units)
{
    const QChar c = s.at(i);
    if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
        *units = 2;
        return QChar::surrogateToUcs4(c, s.at(i + 1));
    }
    *units = 1;
    return c.unicode();
}

// Each token's position is the index of its first unit. In a quoted value a doubled quote gives
// one quote, so "a""b" gives a"b, and an unclosed value fails at its opening quote. A word runs
// while IsNameCharacter holds. Any other character fails.
std::vector<Token> Tokenize(const QString& source)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    const qsizetype n = source.size();
    while (i < n) {
        const QChar c = source.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        if (c == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < n) {
                if (source.at(i) == QLatin1Char('"')) {
                    if (i + 1 < n && source.at(i + 1) == QLatin1Char('"')) {
                        token.text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                token.text += source.at(i);
                ++i;
            }
            if (!closed)
                Fail(source, token.position, QStringLiteral("the quoted value is not closed"));
            token.kind = Kind::Text;
        } else if (c == QLatin1Char('*')) {
            token.kind = Kind::Star;
            ++i;
        } else if (c == QLatin1Char(',')) {
            token.kind = Kind::Comma;
            ++i;
        } else if (c == QLatin1Char('=')) {
            token.kind = Kind::Equals;
            ++i;
        } else {
            int units = 1;
            char32_t cp = CodePointAt(source, i, &units);
            if (!IsNameCharacter(cp)) {
                // A character outside the BMP shows here as the U+ form of its first UTF-16 unit.
                const QString shown = c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                Fail(source, i, QStringLiteral("unexpected character '%1'").arg(shown));
            }
            const qsizetype start = i;
            while (i < n) {
                cp = CodePointAt(source, i, &units);
                if (!IsNameCharacter(cp))
                    break;
                i += units;
            }
            token.kind = Kind::Word;
            token.text = source.mid(start, i - start);
        }
        tokens.push_back(std::move(token));
    }
    Token end;
    end.position = n;
    // The End token lets Peek always find a token, even after the last real one.
    tokens.push_back(end);
    return tokens;
}

class Parser {
public:
    Parser(const QString& source, std::vector<Token> tokens) : source_(source), tokens_(std::move(tokens)) {}

    // Exactly one word followed by End is a bare table name, unless that word is "select", which
    // then fails below for lacking a column list. "where" takes at most two conditions joined by
    // one "and", so a third condition ends in the trailing-token error.
    Query Parse()
    {
        Query query;
        if (tokens_.size() == 2 && tokens_[0].kind == Kind::Word && !IsKeyword(tokens_[0], "select")) {
            query.wholeTable = true;
            query.table = tokens_[0].text;
            return query;
        }
        ExpectKeyword("select", "a statement beginning with \"select\"");
        if (Peek().kind == Kind::Star) {
            Next();
        } else {
            query.star = false;
            query.columns << ExpectName("a column name or \"*\" after \"select\"");
            while (Peek().kind == Kind::Comma) {
                Next();
                query.columns << ExpectName("a column name after \",\"");
            }
        }
        ExpectKeyword("from", "\"from\" after the column list");
        query.table = ExpectName("a table name after \"from\"");
        if (IsKeyword(Peek(), "where")) {
            Next();
            query.where.push_back(ExpectCondition("where"));
            if (IsKeyword(Peek(), "and")) {
                Next();
                query.where.push_back(ExpectCondition("and"));
            }
        }
        if (IsKeyword(Peek(), "order")) {
            Next();
            ExpectKeyword("by", "\"by\" after \"order\"");
            query.orderBy = ExpectName("a column name after \"order by\"");
        }
        if (Peek().kind != Kind::End)
            Fail(source_, Peek().position, QStringLiteral("unexpected %1 after the end of the statement").arg(Describe(Peek())));
        return query;
    }

private:
    static bool IsKeyword(const Token& token, const char* keyword)
    {
        return token.kind == Kind::Word && token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    const Token& Peek() const { return tokens_[next_]; }
    // Returns the current token and moves on, but stays on the final End, so repeated calls never
    // go past the vector.
    const Token& Next() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }

    void ExpectKeyword(const char* keyword, const char* what)
    {
        if (!IsKeyword(Peek(), keyword))
            Fail(source_, Peek().position, QStringLiteral("expected %1, found %2").arg(QLatin1String(what), Describe(Peek())));
        Next();
    }

    QString ExpectName(const char* what)
    {
        if (Peek().kind != Kind::Word)
            Fail(source_, Peek().position, QStringLiteral("expected %1, found %2").arg(QLatin1String(what), Describe(Peek())));
        return Next().text;
    }

    Condition ExpectCondition(const char* after)
    {
        Condition condition;
        // Only "where" and "and" are passed, so the first letter picks the message.
        condition.column = ExpectName(after[0] == 'w' ? "a column name after \"where\"" : "a column name after \"and\"");
        if (Peek().kind != Kind::Equals)
            Fail(source_, Peek().position, QStringLiteral("expected \"=\" after \"%1\", found %2").arg(condition.column, Describe(Peek())));
        Next();
        if (Peek().kind != Kind::Text)
            Fail(source_, Peek().position,
                 QStringLiteral("expected a double-quoted value after \"%1 =\", found %2").arg(condition.column, Describe(Peek())));
        condition.value = Next().text;
        return condition;
    }

    // Held by reference: the source must outlive the parser, which ParseSource ensures by keeping
    // both in one call.
    const QString& source_;
    std::vector<Token> tokens_;
    size_t next_ = 0;
};

} // namespace

// ASCII allows only letters, digits and "_". Above 0x7F, any Unicode letter or number is allowed.
bool IsNameCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return QChar::isLetterOrNumber(c);
}

// Example: `a = "x""y" and b = "z"` gives a key with each quoted value, quotes included, replaced
// by one QChar 0x1, and gives the values {x"y, z}. `copied` marks where the text after the last
// closing quote starts. On false, key and values are left partly filled.
bool ScanValues(const QString& source, QString& key, QStringList& values)
{
    key.clear();
    key.reserve(source.size());
    values.clear();
    const QChar* data = source.constData();
    const qsizetype n = source.size();
    qsizetype copied = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] != QLatin1Char('"'))
            continue;
        key.append(data + copied, i - copied);
        key.append(QChar(0x1));
        QString value;
        qsizetype start = ++i;
        bool closed = false;
        while (i < n) {
            if (data[i] == QLatin1Char('"')) {
                value.append(data + start, i - start);
                if (i + 1 < n && data[i + 1] == QLatin1Char('"')) {
                    value.append(QLatin1Char('"'));
                    i += 2;
                    start = i;
                    continue;
                }
                closed = true;
                break;
            }
            ++i;
        }
        if (!closed)
            return false;
        values << value;
        copied = i + 1;
    }
    key.append(data + copied, n - copied);
    return true;
}

Query ParseSource(const QString& source)
{
    Parser parser(source, Tokenize(source));
    return parser.Parse();
}

} // namespace platform::dao::detail

namespace platform::dao {

// True only for a non-empty name whose every code point passes IsNameCharacter, the same rule the
// tokenizer uses for words.
bool IsStatementName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size();) {
        int units = 1;
        if (!detail::IsNameCharacter(detail::CodePointAt(name, i, &units)))
            return false;
        i += units;
    }
    return true;
}

} // namespace platform::dao
