/*
 * Formats Decimal values with display patterns and reads numbers typed with Turkish separators.
 * format takes the parsed pattern from a cache. It chooses the positive, negative or zero section
 * by how the value looks once rounded, and render turns the magnitude into digit text with prefix,
 * grouping, decimals and suffix. sections and parseSection reduce each pattern to counts of
 * required and optional digits, so formatting never walks the pattern text again. parse works the
 * other way: it drops grouping dots and turns the decimal comma into a point for
 * Decimal::fromString.
 */
#include "number_format.h"

#include <QHash>
#include <QStringList>

#include <cmath>

namespace kasiva::numbers {

namespace {

// For ",0.00 " parseSection gives prefix "", suffix " ", minIntegerDigits 1, minDecimals 2,
// maxDecimals 2 and grouping true.
struct Section {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#';
}

// Splits a pattern at ";" outside quotes.
QStringList sections(const QString &pattern)
{
    QStringList result;
    QString current;
    QChar quote;
    // Quoted text keeps its quotes here, so a ";" inside quotes stays in its section; unquoted
    // removes the quotes later.
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
            current += c;
        } else if (c == u';') {
            result << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The text after the last ";" is always appended, so ",0;" gives two sections, the second
    // empty, and a pattern without ";" gives one.
    result << current;
    return result;
}

QString unquoted(const QString &text)
{
    QString result;
    for (QChar c : text) {
        if (c != u'"' && c != u'\'')
            result += c;
    }
    return result;
}

Section parseSection(const QString &text)
{
    Section section;
    int first = -1;
    int last = -1;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section with no placeholder becomes all prefix; render still prints the integer digits
    // after it, except a zero, which is dropped because no digit is required.
    if (first < 0) {
        section.prefix = unquoted(text);
        return section;
    }
    // Grouping and the decimal point count wherever they stand among the placeholders;
    // a "," or "." right in front of the first placeholder belongs to the number too.
    int start = first;
    while (start > 0 && (text.at(start - 1) == u',' || text.at(start - 1) == u'.'))
        --start;
    section.prefix = unquoted(text.left(start));
    section.suffix = unquoted(text.mid(last + 1));
    bool afterPoint = false;
    // From start to last, any "," turns grouping on and the first "." switches to decimals; a "#"
    // before the point adds nothing, so ",##0.0#" gives minIntegerDigits 1, minDecimals 1 and
    // maxDecimals 2.
    for (int i = start; i <= last; ++i) {
        const QChar c = text.at(i);
        if (c == u',')
            section.grouping = true;
        else if (c == u'.')
            afterPoint = true;
        else if (c == u'0' && !afterPoint)
            ++section.minIntegerDigits;
        else if (afterPoint && isPlaceholder(c)) {
            ++section.maxDecimals;
            // minDecimals is the position of the last "0" after the point, so "0.#0" still keeps
            // two decimals.
            if (c == u'0')
                section.minDecimals = section.maxDecimals;
        }
    }
    return section;
}

// The digits of a non-negative value with exactly this many decimals, as text: more
// decimals than the value has are added as zeros, so no 64-bit limit is reached.
QString scaledDigits(const Decimal &magnitude, int decimals)
{
    // A value with more decimals than asked is rescaled to that count by Decimal; otherwise zeros
    // are appended: 1,5 (units 15, scale 1) at three decimals gives "1500".
    if (decimals < magnitude.scale())
        return QString::number(magnitude.rescaled(decimals).units());
    return QString::number(magnitude.units()) + QString(decimals - magnitude.scale(), u'0');
}

// A pattern read once: the cells of a grid show thousands of values with a handful of patterns.
struct ParsedPattern {
    int parts = 0;
    bool ownNegative = false;
    Section positive;
    Section negative;
    Section zero;
};

const ParsedPattern &parsedPattern(const QString &pattern)
{
    // The cache is keyed by pattern text; once it holds more than 256 patterns it is emptied
    // completely before the next one is inserted.
    static QHash<QString, ParsedPattern> cache;
    if (const auto found = cache.constFind(pattern); found != cache.cend())
        return *found;
    if (cache.size() > 256)
        cache.clear();
    const QStringList parts = sections(pattern);
    ParsedPattern parsed;
    parsed.parts = int(parts.size());
    parsed.positive = parseSection(parts.at(0));
    // An empty second section, as in ",0;", counts as none: negatives then use the positive
    // section with a "-" in front.
    parsed.ownNegative = parts.size() > 1 && !parts.at(1).isEmpty();
    parsed.negative = parsed.ownNegative ? parseSection(parts.at(1)) : parsed.positive;
    // A zero section exists only when the pattern has a third part; otherwise zero renders with
    // the positive section.
    parsed.zero = parts.size() > 2 ? parseSection(parts.at(2)) : parsed.positive;
    return *cache.insert(pattern, parsed);
}

QString render(const Decimal &magnitude, const Section &section)
{
    QString digits = scaledDigits(magnitude, section.maxDecimals);
    // Pads so at least one integer digit remains: 0,05 at two decimals gives "5", padded to "005",
    // which splits into integer "0" and fraction "05".
    if (digits.size() <= section.maxDecimals)
        digits.prepend(QString(section.maxDecimals - digits.size() + 1, u'0'));
    QString integer = digits.left(digits.size() - section.maxDecimals);
    QString fraction = digits.right(section.maxDecimals);
    while (fraction.size() > section.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no required integer digit, a zero integer part disappears: 0,5 with "#.#" shows ",5".
    if (integer == QLatin1String("0") && section.minIntegerDigits == 0)
        integer.clear();
    if (integer.size() < section.minIntegerDigits)
        integer.prepend(QString(section.minIntegerDigits - integer.size(), u'0'));
    if (section.grouping) {
        // Inserts a separator every three digits from the right, "1234567" becoming "1.234.567";
        // the loop stops above 0, so no separator leads.
        for (int at = int(integer.size()) - 3; at > 0; at -= 3)
            integer.insert(at, kThousandsSeparator);
    }
    QString result = section.prefix + integer;
    // The decimal separator appears only when a fraction digit is left after the trailing zeros
    // were chopped.
    if (!fraction.isEmpty())
        result += kDecimalSeparator + fraction;
    return result + section.suffix;
}

} // namespace

QString format(const Decimal &value, const QString &pattern)
{
    const ParsedPattern &parsed = parsedPattern(pattern);
    const bool negative = value.units() < 0;
    const Decimal magnitude = value.abs();
    // The section follows the value as it will be shown: -0,001 with two decimals is zero.
    const QString shownDigits = scaledDigits(magnitude, parsed.positive.maxDecimals);
    // Only the positive section's decimal count decides this test, whichever section is then used.
    const bool shownAsZero = shownDigits.count(u'0') == shownDigits.size();
    if (shownAsZero && parsed.parts > 2)
        return render(magnitude, parsed.zero);
    if (!negative || shownAsZero)
        return render(magnitude, parsed.positive);
    if (parsed.ownNegative)
        return render(magnitude, parsed.negative);
    // A pattern without its own negative section puts "-" before the positive section's prefix.
    return QLatin1Char('-') + render(magnitude, parsed.positive);
}

QString format(double value, const QString &pattern)
{
    // NaN and infinities give empty text.
    if (!std::isfinite(value))
        return {};
    // Nine decimals keep every digit a pattern can ask for and absorb binary noise.
    return format(Decimal::fromDouble(value, 9), pattern);
}

QString format(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    // The Double and Float check below keeps fractional values, which toLongLong may also accept,
    // on the double path; strings go through parse as typed text.
    if (value.userType() == qMetaTypeId<Decimal>())
        return format(value.value<Decimal>(), pattern);
    if (value.typeId() == QMetaType::QString) {
        const auto parsed = parse(value.toString());
        return parsed ? format(*parsed, pattern) : QString();
    }
    bool ok = false;
    const qlonglong whole = value.toLongLong(&ok);
    if (ok && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::Float)
        return format(Decimal(whole, 0), pattern);
    const double number = value.toDouble(&ok);
    return ok ? format(number, pattern) : QString();
}

QString displayPattern(int decimals)
{
    // For 2 decimals the body is ",0.00", giving ",0.00 ;-,0.00 ": the blank is each section's
    // suffix and "-" the negative section's prefix.
    const QString body = decimals > 0 ? QStringLiteral(",0.") + QString(decimals, u'0') : QStringLiteral(",0");
    return body + QStringLiteral(" ;-") + body + QLatin1Char(' ');
}

QString editPattern(int decimals)
{
    // With decimals the edit pattern is the display pattern itself; only the zero-decimal form
    // loses the trailing blanks.
    return decimals > 0 ? displayPattern(decimals) : QStringLiteral(",0;-,0");
}

std::optional<Decimal> parse(const QString &text)
{
    QString plain = text.trimmed();
    // Every blank is removed, including blanks inside the number, so "1 234" reads as 1234.
    plain.remove(u' ');
    if (plain.isEmpty())
        return std::nullopt;
    QString normalised;
    for (int i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c != kThousandsSeparator) {
            // The decimal comma becomes ".", the form Decimal::fromString reads; other characters
            // pass through for it to judge.
            normalised += c == kDecimalSeparator ? u'.' : c;
            continue;
        }
        // A "." groups thousands when exactly three digits follow up to the next
        // separator or the end; otherwise it is a decimal point typed the other way.
        int digits = 0;
        int j = i + 1;
        while (j < plain.size() && plain.at(j).isDigit()) {
            ++digits;
            ++j;
        }
        // "1.234,5": "234" is followed by ",", so the dot is dropped and the text becomes
        // "1234.5"; "3.5" and "1.2345" keep their dot as a decimal point.
        const bool grouping = digits == 3
            && (j == plain.size() || plain.at(j) == kThousandsSeparator || plain.at(j) == kDecimalSeparator);
        if (!grouping)
            normalised += u'.';
    }
    return Decimal::fromString(normalised);
}

} // namespace kasiva::numbers
