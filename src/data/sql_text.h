#pragma once

#include <QString>
#include <QStringList>

// Text-level work on SQL statements that needs no database: named parameters,
// splitting scripts into statements, and deriving one statement from another.
namespace kasiva::sql {

struct ParsedStatement {
    QString positional; // the statement with every :NAME replaced by ?
    QStringList names; // parameter names in order of appearance, upper-case
};

// Replaces :NAME parameters outside quotes and comments with ?. A name may appear
// several times; each occurrence is one positional parameter.
ParsedStatement parseNamedParameters(const QString &statement);

// Splits a script into statements. Understands SET TERM, -- and /* */ comments and
// quoted text; drops empty statements and COMMIT (the runner commits after each).
QStringList splitScript(const QString &script);

// Adds a condition to a select statement: before its top-level ORDER BY, joined to
// an existing top-level WHERE with AND, or as a new WHERE.
QString addCondition(const QString &select, const QString &condition);

// True for a plain SQL identifier (letters, digits, _ and $, not starting with a digit),
// the only form in which a name is ever put into a statement's text.
bool isIdentifier(const QString &name);

} // namespace kasiva::sql
