/*
 * Rewrites SQL text without a database by scanning it one character at a time. At each position,
 * skipQuotedOrComment decides whether a quoted string or comment starts there and how far it runs.
 * parseNamedParameters, splitScript and findTopLevelKeyword all advance through it, so quotes and
 * comments are copied or jumped over whole and never searched for parameters, terminators or
 * keywords. addCondition uses findTopLevelKeyword to find trailing clauses and WHERE at
 * parenthesis depth zero.
 */
#include "sql_text.h"

#include <QRegularExpression>

namespace kasiva::sql {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Walks a statement and calls onCode for each character that is SQL code, skipping
// quoted text and comments (which are copied through unchanged by the callers).
// Returns the index just past a quoted string or comment starting at i, or i itself.
int skipQuotedOrComment(const QString &s, int i)
{
    const QChar c = s.at(i);
    const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
    // A doubled quote inside the text ('it''s') stands for one quote and does not end it; an
    // unclosed quote runs to the end of the string.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        int j = i + 1;
        while (j < s.size()) {
            if (s.at(j) == c) {
                if (j + 1 < s.size() && s.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return s.size();
    }
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        const int end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? s.size() : end + 1;
    }
    if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
        const int end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

// Index of a top-level keyword (outside parentheses, quotes and comments), or -1.
int findTopLevelKeyword(const QString &s, const QString &keyword)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    // A keyword of several words, such as "order by", is matched word by word, so any run of
    // whitespace may separate the words, though a comment may not.
    const QStringList words = keyword.split(space);
    int depth = 0;
    for (int i = 0; i < s.size();) {
        const int skipped = skipQuotedOrComment(s, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        const QChar c = s.at(i);
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !isNameChar(s.at(i - 1)))) {
            // A match may start only at depth 0 and after a character that cannot be part of a
            // name, so "reorder by" and a subquery's ORDER BY are not found.
            int j = i;
            bool matched = true;
            for (const QString &word : words) {
                // The j != i test stops the first word from skipping spaces, while later words
                // skip those after the previous word; each word must also end at a non-name
                // character, so "orders" does not match "order".
                while (j < s.size() && s.at(j).isSpace() && j != i)
                    ++j;
                if (s.mid(j, word.size()).compare(word, Qt::CaseInsensitive) != 0
                    || (j + word.size() < s.size() && isNameChar(s.at(j + word.size())))) {
                    matched = false;
                    break;
                }
                j += word.size();
            }
            if (matched)
                return i;
        }
        ++i;
    }
    return -1;
}

} // namespace

ParsedStatement parseNamedParameters(const QString &statement)
{
    ParsedStatement result;
    result.positional.reserve(statement.size());
    for (int i = 0; i < statement.size();) {
        const int skipped = skipQuotedOrComment(statement, i);
        if (skipped != i) {
            result.positional += QStringView(statement).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = statement.at(i);
        // A colon counts only when a name character follows; e.g. "a = :id or b = :Id" becomes "a
        // = ? or b = ?" with names ID, ID.
        if (c == QLatin1Char(':') && i + 1 < statement.size() && isNameChar(statement.at(i + 1))) {
            int j = i + 1;
            while (j < statement.size() && isNameChar(statement.at(j)))
                ++j;
            result.names << statement.mid(i + 1, j - i - 1).toUpper();
            result.positional += QLatin1Char('?');
            i = j;
            continue;
        }
        result.positional += c;
        ++i;
    }
    return result;
}

QStringList splitScript(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);

    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto finish = [&](const QString &text) {
        const QString trimmed = text.trimmed();
        const auto termMatch = setTerm.match(trimmed);
        // E.g. "SET TERM ^ ;" is cut at ";" and sets "^"; the later "SET TERM ; ^" is cut at "^"
        // and brings back ";". Neither goes into the list.
        if (termMatch.hasMatch()) {
            // "SET TERM ^ ;" is itself ended by the terminator in force before it.
            terminator = termMatch.captured(1);
            return;
        }
        if (!trimmed.isEmpty() && !commit.match(trimmed).hasMatch())
            statements << trimmed;
    };

    for (int i = 0; i < script.size();) {
        const int skipped = skipQuotedOrComment(script, i);
        if (skipped != i) {
            const QChar first = script.at(i);
            // Comments between statements are dropped; quoted text stays.
            if (first == QLatin1Char('\'') || first == QLatin1Char('"') || !current.trimmed().isEmpty())
                current += QStringView(script).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        // The terminator is looked for only outside quotes and comments, so a ';' inside a
        // procedure body between SET TERM lines stays in its statement.
        if (QStringView(script).mid(i).startsWith(terminator)) {
            finish(current);
            current.clear();
            i += terminator.size();
            continue;
        }
        current += script.at(i);
        ++i;
    }
    finish(current);
    return statements;
}

QString addCondition(const QString &select, const QString &condition)
{
    // Clauses that follow WHERE; the condition goes in front of the first of them.
    int orderBy = -1;
    for (const char *clause : {"group by", "having", "plan", "order by", "rows"}) {
        const int at = findTopLevelKeyword(select, QLatin1String(clause));
        if (at >= 0 && (orderBy < 0 || at < orderBy))
            orderBy = at;
    }
    // E.g. "select * from t where a = 1 or b = 2 order by a" with "c = 3" splits into head "select
    // * from t where a = 1 or b = 2" and tail " order by a". It becomes "select * from t where (a
    // = 1 or b = 2) and (c = 3) order by a".
    const QString head = (orderBy < 0 ? select : select.left(orderBy)).trimmed();
    const QString tail = orderBy < 0 ? QString() : QLatin1Char(' ') + select.mid(orderBy);
    const int where = findTopLevelKeyword(head, QStringLiteral("where"));
    // Without a WHERE the condition is added unbracketed: "select * from t" becomes "select * from
    // t where c = 3".
    if (where < 0)
        return head + QStringLiteral(" where ") + condition + tail;
    // The existing condition is bracketed so that an OR in it cannot swallow ours.
    const int afterWhere = where + 5;
    return head.left(afterWhere) + QStringLiteral(" (") + head.mid(afterWhere).trimmed() + QStringLiteral(") and (")
        + condition + QLatin1Char(')') + tail;
}

bool isIdentifier(const QString &name)
{
    // Only ASCII letters are accepted here, which is stricter than isNameChar.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return pattern.match(name).hasMatch();
}

} // namespace kasiva::sql
