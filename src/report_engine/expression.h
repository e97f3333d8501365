#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Expressions of template texts: [Fr_Rapor.STOK_ADI], [SUM(R1.CIRO)], [COUNT(Fr_Rapor)],
// [PAGE], [PAGES], [DATE], [TIME], [ROW]. Anything outside brackets is literal text;
// "[[" writes a bracket.
namespace kasiva::reports {

// The seven data channels a template can read; nothing else reaches a report. Fr_Odeme
// carries the cash a receipt was paid with (ALINAN, PARA_USTU), one row or unbound.
const QStringList &reportDatasetNames();
// The channel's own spelling for any capitalisation, or empty when it is none of them.
QString canonicalDatasetName(const QString &name);

struct Expression {
    enum class Kind { Field, Sum, Avg, Min, Max, Count, Page, Pages, Date, Time, Row };
    Kind kind = Kind::Field;
    QString dataset; // canonical name
    QString field; // upper case; empty for COUNT(dataset)

    bool isAggregate() const
    {
        return kind == Kind::Sum || kind == Kind::Avg || kind == Kind::Min || kind == Kind::Max || kind == Kind::Count;
    }
};

struct TextPart {
    QString literal;
    std::optional<Expression> expression;
};

struct ParsedText {
    QList<TextPart> parts;
    QString error; // empty when the text is well formed

    // The text is one expression and nothing else, so its value keeps its type.
    bool isSingleExpression() const { return parts.size() == 1 && parts.first().expression.has_value(); }
};

ParsedText parseText(const QString &text);
// One expression without brackets ("R1.TARIH"); nullopt with error set when malformed.
std::optional<Expression> parseExpression(const QString &body, QString *error);

} // namespace kasiva::reports
