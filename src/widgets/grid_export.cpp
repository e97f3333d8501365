/*
 * Exports a table view's rows to a spreadsheet file. sheetColumns walks the header in the order it
 * shows its columns, skips hidden ones, wraps each column's styled delegate so cells render as the
 * grid shows them, and classifies each column from its loaded rows. writeSpreadsheet then fetches
 * the remaining rows, opens a SheetWriter chosen by extension, converts each cell with sheetValue,
 * and aborts the writer on every failure or cancel. exportGridToFile adds the wait cursor, a
 * progress dialog made on demand and the error message; exportGrid asks for the path first.
 */
#include "grid_export.h"

#include "decimal.h"
#include "formats.h"
#include "messages.h"
#include "number_format.h"
#include "sheet_writer.h"
#include "variant_number.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cmath>

namespace kasiva {

namespace {

// Columns are classified from this many loaded rows.
constexpr int kSampleRows = 200;
// Grids longer than this get a progress window.
constexpr int kProgressRows = 5000;
// Progress is reported every so many rows.
constexpr int kProgressStep = 256;

// Anything isNumber rejects gives nullopt, which classify counts as a non-number and sheetValue
// turns into shown text.
std::optional<double> numberOf(const QVariant &value)
{
    if (!isNumber(value))
        return std::nullopt;
    // A sheet cell holds a double: an amount leaves its exact form here, on its way to the file.
    return value.userType() == qMetaTypeId<Decimal>() ? value.value<Decimal>().toDouble() : value.toDouble();
}

// A value's text where no grid shows it.
QString plainText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formats::dateText(value.toDate());
    case QMetaType::QTime:
        return formats::timeText(value.toTime());
    case QMetaType::QDateTime:
        return formats::dateText(value.toDateTime().date()) + u' ' + formats::timeText(value.toDateTime().time());
    default:
        return value.toString();
    }
}

// No CellText is set when the column's delegate is not a QStyledItemDelegate; then the value's
// plain text is used.
QString shownText(const SheetColumn &column, const QVariant &value)
{
    return column.text ? column.text(value) : plainText(value);
}

// The value a sheet cell gets: a number, a date, or the text the grid shows.
QVariant sheetValue(const SheetColumn &column, const QVariant &value)
{
    // Invalid and null values give an empty cell whatever the column kind.
    if (!value.isValid() || value.isNull())
        return {};
    // A value that does not fit its column's kind, such as a string in a Number column, falls
    // through to the shown text instead of being dropped.
    switch (column.kind) {
    case SheetColumn::Number:
        if (const std::optional<double> number = numberOf(value))
            return *number;
        break;
    case SheetColumn::Date:
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return value.toDate();
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return value.toDateTime().date();
        break;
    case SheetColumn::DateTime:
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid())
            return value.toDateTime();
        // A bare date in a DateTime column becomes midnight of that day.
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return value.toDate().startOfDay();
        break;
    case SheetColumn::Text:
        break;
    }
    const QString text = shownText(column, value);
    // An empty shown text gives an empty cell, not a cell holding an empty string.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Digits after the decimal separator of a shown number.
int shownDecimals(const QString &text)
{
    // Only the run of digits right after the last separator counts, so a sign or unit after the
    // number adds no decimals; with no separator the result is 0.
    const qsizetype separator = text.lastIndexOf(numbers::kDecimalSeparator);
    if (separator < 0)
        return 0;
    int digits = 0;
    for (qsizetype i = separator + 1; i < text.size() && text.at(i).isDigit(); ++i)
        ++digits;
    return digits;
}

// Reads a column's kind and number form from what the grid shows for its first rows.
void classify(SheetColumn &column, const QAbstractItemModel *model)
{
    int numeric = 0;
    int dates = 0;
    int dateTimes = 0;
    int others = 0;
    bool sawLarge = false;
    bool groupedLarge = false;
    // Only rows already loaded are sampled, since nothing is fetched here, so a list read in
    // portions is classified from its first portion.
    const int rows = std::min(model->rowCount(), kSampleRows);
    for (int row = 0; row < rows; ++row) {
        const QVariant value = model->index(row, column.modelColumn).data();
        if (!value.isValid() || value.isNull())
            continue;
        if (value.typeId() == QMetaType::QDate) {
            ++dates;
            continue;
        }
        if (value.typeId() == QMetaType::QDateTime) {
            ++dateTimes;
            continue;
        }
        const std::optional<double> number = numberOf(value);
        if (!number) {
            ++others;
            continue;
        }
        // Example: 1.5 shown as "2" with 0 decimals differs by 0.5, within 0.5 plus the relative
        // slack, so it stays numeric; 1 shown as "3" differs by 2 and makes the column Text.
        const QString text = shownText(column, value).trimmed();
        const std::optional<Decimal> shown = numbers::parse(text);
        const int decimals = shownDecimals(text);
        // The shown text is the value rounded to the shown decimals; a column that shows
        // its numbers as words ("Giriş" for 1) is text.
        if (!shown
            || std::abs(shown->toDouble() - *number) > 0.5 * std::pow(10.0, -decimals) + 1e-9 * std::abs(*number)) {
            ++others;
            continue;
        }
        ++numeric;
        // The column takes the most decimals any sampled row shows, so one row shown with two
        // decimals makes the whole column two.
        column.decimals = std::max(column.decimals, decimals);
        if (std::abs(*number) >= 1000) {
            sawLarge = true;
            groupedLarge = groupedLarge || text.contains(numbers::kThousandsSeparator);
        }
    }
    // One unreadable value makes the column Text. Numbers mixed with dates become Text. Dates
    // mixed with date-times become DateTime, and a sample with no values becomes Text.
    if (others > 0)
        column.kind = SheetColumn::Text;
    else if (numeric > 0 && dates + dateTimes == 0)
        column.kind = SheetColumn::Number;
    else if (dateTimes > 0 && numeric == 0)
        column.kind = SheetColumn::DateTime;
    else if (dates > 0 && numeric == 0)
        column.kind = SheetColumn::Date;
    else
        column.kind = SheetColumn::Text;
    // Kinds other than Number reset decimals, since numeric rows of a column that ended up Text
    // may have raised them.
    if (column.kind == SheetColumn::Number)
        column.grouping = sawLarge ? groupedLarge : column.decimals > 0;
    else
        column.decimals = 0;
}

// Loads every row of a model that reads its rows in portions. False when cancelled.
bool fetchAll(QAbstractItemModel *model, const ExportProgress &progress)
{
    while (model->canFetchMore({})) {
        const int before = model->rowCount();
        model->fetchMore({});
        // While rows are still being read, total is passed as 0.
        if (progress && !progress(model->rowCount(), 0))
            return false;
        // A model that says it has more but gives nothing would keep the loop going.
        if (model->rowCount() == before && model->canFetchMore({}))
            break;
    }
    return true;
}

} // namespace

std::optional<double> sheetDateNumber(const QDateTime &when)
{
    static const QDate firstCounted(1900, 3, 1);
    // Day 0 is 30 December 1899 for every date from March 1900 on: the count takes 1900
    // for a leap year, as the first spreadsheets did.
    static const QDate dayZero(1899, 12, 30);
    if (!when.isValid() || when.date() < firstCounted)
        return std::nullopt;
    // Example: 1 March 1900 at 12:00 is 61 days after day zero plus 43200000 / 86400000 = 0.5,
    // giving 61.5.
    return double(dayZero.daysTo(when.date())) + when.time().msecsSinceStartOfDay() / 86400000.0;
}

// Only QDate, QDateTime and finite double values get a number; any other type, integers and
// Decimal included, gives nullopt.
std::optional<double> sheetCellNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return sheetDateNumber(value.toDate().startOfDay());
    if (value.typeId() == QMetaType::QDateTime)
        return sheetDateNumber(value.toDateTime());
    if (value.typeId() == QMetaType::Double && std::isfinite(value.toDouble()))
        return value.toDouble();
    return std::nullopt;
}

std::unique_ptr<SheetWriter> SheetWriter::forPath(const QString &path)
{
    // Any other path, with or without an extension, gets the older format.
    if (path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        return createXlsx();
    return createXls();
}

QString SheetColumn::numberFormat() const
{
    switch (kind) {
    case Number: {
        QString format = grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (decimals > 0)
            format += u'.' + QString(decimals, u'0');
        return format;
    }
    case Date:
        return QStringLiteral("dd.mm.yyyy");
    case DateTime:
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    case Text:
        break;
    }
    return {};
}

QList<SheetColumn> sheetColumns(const QTableView *grid)
{
    QList<SheetColumn> columns;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return columns;
    const QHeaderView *header = grid->horizontalHeader();
    // Pixel widths become characters through the width of a '0' in the grid's font, kept at least
    // 1 against division by zero; e.g. 120 px at 8 px per digit gives 15.
    const int charWidth = std::max(1, grid->fontMetrics().horizontalAdvance(u'0'));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || grid->isColumnHidden(logical))
            continue;
        SheetColumn column;
        column.modelColumn = logical;
        column.caption = model->headerData(logical, Qt::Horizontal).toString();
        column.width = std::max(1, grid->columnWidth(logical) / charWidth);
        QAbstractItemDelegate *delegate = grid->itemDelegateForColumn(logical);
        if (!delegate)
            delegate = grid->itemDelegate();
        // The lambda holds the delegate through a QPointer and a copy of the grid's locale, so
        // once the delegate is deleted the column falls back to plainText.
        if (auto *styled = qobject_cast<QStyledItemDelegate *>(delegate)) {
            column.text
                = [delegate = QPointer<QStyledItemDelegate>(styled), locale = grid->locale()](const QVariant &value) {
                      return delegate ? delegate->displayText(value, locale) : plainText(value);
                  };
        }
        // classify reads the shown text, so it must run after column.text is set.
        classify(column, model);
        columns << column;
    }
    return columns;
}

ExportResult writeSpreadsheet(const QString &path, QAbstractItemModel *model, const QList<SheetColumn> &columns,
                              QString *error, const ExportProgress &progress)
{
    const auto failed = [error](const QString &reason) {
        if (error)
            *error = reason;
        return ExportResult::Failed;
    };
    // Rows are fetched before the writer exists, so a cancel while fetching has nothing to abort.
    if (!fetchAll(model, progress))
        return ExportResult::Cancelled;
    std::unique_ptr<SheetWriter> writer = SheetWriter::forPath(path);
    if (!writer->open(path, columns)) {
        writer->abort();
        return failed(writer->errorString());
    }
    const int total = model->rowCount();
    QVariantList values;
    values.reserve(columns.size());
    for (int row = 0; row < total; ++row) {
        // Progress is checked on rows 0, 256, 512 and so on, and a cancel aborts the open writer.
        if (progress && row % kProgressStep == 0 && !progress(row, total)) {
            writer->abort();
            return ExportResult::Cancelled;
        }
        values.clear();
        for (const SheetColumn &column : columns)
            values << sheetValue(column, model->index(row, column.modelColumn).data());
        if (!writer->addRow(values)) {
            writer->abort();
            return failed(writer->errorString());
        }
    }
    if (!writer->finish()) {
        writer->abort();
        return failed(writer->errorString());
    }
    // This last report only fills the bar; its return value is ignored because the file is already
    // written.
    if (progress)
        progress(total, total);
    return ExportResult::Written;
}

bool exportGridToFile(QWidget *parent, QTableView *grid, const QString &path)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return false;
    // The cursor is restored on every path past this point; only the missing-model return comes
    // before it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<QProgressDialog> dialog;
    // The window opens once the grid turns out long, while its rows are read or written.
    const ExportProgress progress = [&](int done, int total) {
        // The dialog appears the first time either count passes 5,000, including while rows are
        // read with total 0, so a short grid never shows one.
        if (!dialog && std::max(done, total) > kProgressRows) {
            dialog = std::make_unique<QProgressDialog>(QStringLiteral("Excel'e aktarılıyor..."),
                                                       QStringLiteral("İptal"), 0, 0, parent);
            dialog->setWindowTitle(QStringLiteral("Excel'e Aktar"));
            dialog->setWindowModality(Qt::WindowModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoReset(false);
            dialog->setAutoClose(false);
        }
        if (!dialog)
            return true;
        // A total of 0 gives the range 0 to 0, which QProgressDialog shows as a busy bar while
        // rows are still being read.
        if (dialog->maximum() != total)
            dialog->setRange(0, total);
        dialog->setValue(total > 0 ? done : 0);
        return !dialog->wasCanceled();
    };
    // Column kinds are read from the loaded rows; the first portion is enough.
    const QList<SheetColumn> columns = sheetColumns(grid);
    // This message stays only when there are no columns; writeSpreadsheet replaces it with the
    // writer's reason on failure.
    QString error = QStringLiteral("Tabloda gösterilen sütun yok.");
    const ExportResult result
        = columns.isEmpty() ? ExportResult::Failed : writeSpreadsheet(path, model, columns, &error, progress);
    dialog.reset();
    QApplication::restoreOverrideCursor();
    // A cancelled export shows no message and returns false.
    if (result == ExportResult::Failed)
        messages::error(parent,
                        QStringLiteral("\"%1\" dosyası yazılamadı.\n%2").arg(QDir::toNativeSeparators(path), error));
    return result == ExportResult::Written;
}

void exportGrid(QWidget *parent, QTableView *grid)
{
    const QString xls = QStringLiteral("Microsoft Excel Belgesi (*.xls)");
    const QString xlsx = QStringLiteral("Excel Çalışma Kitabı (*.xlsx)");
    QFileDialog dialog(parent, QStringLiteral("Farklı Kaydet"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({xls, xlsx});
    dialog.setDefaultSuffix(QStringLiteral("xls"));
    // Switching the filter changes the default suffix, so a name typed without an extension gets
    // the format chosen, since forPath goes by the extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, xlsx](const QString &filter) {
        dialog.setDefaultSuffix(filter == xlsx ? QStringLiteral("xlsx") : QStringLiteral("xls"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    exportGridToFile(parent, grid, dialog.selectedFiles().constFirst());
}

} // namespace kasiva
