/*
 * Splits template texts into literal runs and bracketed expressions. parseText walks the text,
 * finds each bracket pair and passes the body to parseExpression. parseExpression tries the bare
 * words first, then a FUNC(...) call, then a plain dataset.field reference. Calls and plain
 * references both go through fieldReference, which checks the syntax and swaps the dataset for its
 * canonical name from the fixed channel list. The first malformed expression stops the work and
 * leaves a Turkish message saying why.
 */
#include "expression.h"

#include <QRegularExpression>

namespace kasiva::reports {

// Built once on first use; this order is also the order the unknown-dataset message lists the
// channels in.
const QStringList &reportDatasetNames()
{
    static const QStringList names {QStringLiteral("Fr_Rapor"), QStringLiteral("Fr_Firma"), QStringLiteral("R1"),
                                    QStringLiteral("F1"),       QStringLiteral("Fr_FU"),    QStringLiteral("Fr_FT"),
                                    QStringLiteral("Fr_Odeme")};
    return names;
}

QString canonicalDatasetName(const QString &name)
{
    // Linear, case-insensitive scan: "fr_firma" gives "Fr_Firma", while "Stok" gives an empty
    // string.
    for (const QString &known : reportDatasetNames()) {
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return known;
    }
    return {};
}

namespace {

std::optional<Expression> fieldReference(const QString &text, bool allowDatasetOnly, QString *error)
{
    // Accepts "NAME" or "NAME.FIELD". Only the whole text is trimmed, so "R1 . CIRO" fails. A "$"
    // is allowed after the first character of the field but never in the dataset name.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)(?:\\.([A-Za-z_][A-Za-z0-9_$]*))?$"));
    const auto match = pattern.match(text.trimmed());
    // The dataset-only form passes only when the caller allows it, which parseExpression does just
    // for COUNT.
    if (!match.hasMatch() || (!allowDatasetOnly && match.captured(2).isEmpty())) {
        *error = QStringLiteral("Geçersiz ifade: [%1]").arg(text.trimmed());
        return std::nullopt;
    }
    const QString dataset = canonicalDatasetName(match.captured(1));
    // Syntax is checked before the name, so "1x.Y" reports an invalid expression rather than an
    // unknown dataset.
    if (dataset.isEmpty()) {
        *error = QStringLiteral("Bilinmeyen veri kümesi: %1 (kullanılabilenler: %2)")
                     .arg(match.captured(1), reportDatasetNames().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    Expression expression;
    expression.dataset = dataset;
    // "r1.ciro" becomes dataset "R1" and field "CIRO"; the field is not checked against any source
    // here.
    expression.field = match.captured(2).toUpper();
    return expression;
}

} // namespace

std::optional<Expression> parseExpression(const QString &body, QString *error)
{
    const QString text = body.trimmed();
    static const QList<std::pair<QLatin1String, Expression::Kind>> words {
        {QLatin1String("PAGE"), Expression::Kind::Page},
        {QLatin1String("PAGES"), Expression::Kind::Pages},
        {QLatin1String("DATE"), Expression::Kind::Date},
        {QLatin1String("TIME"), Expression::Kind::Time},
        {QLatin1String("ROW"), Expression::Kind::Row}};
    // Whole-text, case-insensitive match, tried before the call form, so "page" is a Page
    // expression with no dataset.
    for (const auto &[word, kind] : words) {
        if (text.compare(word, Qt::CaseInsensitive) == 0) {
            Expression expression;
            expression.kind = kind;
            return expression;
        }
    }

    // The greedy "(.*)" runs to the last ")", and spaces may stand between the name and "(". "SUM(
    // R1.CIRO )" gives "SUM" and " R1.CIRO ", which fieldReference trims.
    static const QRegularExpression call(QStringLiteral("^([A-Za-z]+)\\s*\\((.*)\\)$"));
    const auto match = call.match(text);
    if (match.hasMatch()) {
        static const QList<std::pair<QLatin1String, Expression::Kind>> functions {
            {QLatin1String("SUM"), Expression::Kind::Sum},
            {QLatin1String("AVG"), Expression::Kind::Avg},
            {QLatin1String("MIN"), Expression::Kind::Min},
            {QLatin1String("MAX"), Expression::Kind::Max},
            {QLatin1String("COUNT"), Expression::Kind::Count}};
        for (const auto &[name, kind] : functions) {
            if (match.captured(1).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Only COUNT takes a bare dataset: "COUNT(Fr_Rapor)" yields an empty field, while
            // "SUM(Fr_Rapor)" fails as an invalid expression.
            auto expression = fieldReference(match.captured(2), kind == Expression::Kind::Count, error);
            if (expression)
                expression->kind = kind;
            // On failure this passes on fieldReference's nullopt and its message unchanged.
            return expression;
        }
        *error
            = QStringLiteral("Bilinmeyen işlev: %1 (SUM, AVG, MIN, MAX, COUNT kullanılabilir)").arg(match.captured(1));
        return std::nullopt;
    }
    // Anything not a word or a call, such as "R1.TARIH", must be a full dataset.field reference.
    return fieldReference(text, false, error);
}

ParsedText parseText(const QString &text)
{
    ParsedText result;
    QString literal;
    auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            result.parts.append({literal, std::nullopt});
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'[') {
            literal += c;
            continue;
        }
        // "[[" adds one "[" to the literal and skips both characters. A lone "]" is never special,
        // so it stays literal.
        if (i + 1 < text.size() && text.at(i + 1) == u'[') {
            literal += c;
            ++i;
            continue;
        }
        // The first "]" closes the expression, so a body cannot contain "]". "[R1.A]]" gives the
        // expression followed by the literal "]".
        const qsizetype close = text.indexOf(u']', i + 1);
        // Parsing stops here and the message quotes everything from the open bracket to the end.
        if (close < 0) {
            result.error = QStringLiteral("Kapanmamış köşeli parantez: %1").arg(text.mid(i));
            return result;
        }
        QString error;
        auto expression = parseExpression(text.mid(i + 1, close - i - 1), &error);
        if (!expression) {
            result.error = error;
            return result;
        }
        // The pending literal is flushed first to keep the order. "Toplam: [SUM(R1.CIRO)] TL"
        // gives three parts: "Toplam: ", the Sum expression, then " TL".
        flushLiteral();
        result.parts.append({QString(), expression});
        // Setting i to the bracket lets the loop's ++i continue just after it.
        i = close;
    }
    // Flushes text that follows the last expression, or the whole text when it has no brackets.
    flushLiteral();
    return result;
}

} // namespace kasiva::reports
