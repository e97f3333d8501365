// Renders the shipped templates with the sample rows into PNG files, for the pictures
// in docs/. Not a test: run it by hand after changing a template.
//
//   kasiva_rapor_resimleri <Rapor folder> <output folder>

#include "decimal.h"
#include "report_engine.h"
#include "report_painter.h"
#include "sample_template.h"

#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace kasiva::reports;

namespace {

// A month of a small shop's days for Rp1.fr3's chart: quieter Sundays, a day closed,
// returns now and then.
std::shared_ptr<MemorySource> month()
{
    // The Decimal meta type is registered before the first QVariant::fromValue of a Decimal below.
    kasiva::Decimal::registerMetaType();
    // Money columns hold Decimals with two decimals, matching the two money decimals the engine is
    // set to further down.
    const auto money = [](double value) { return QVariant::fromValue(kasiva::Decimal::fromDouble(value, 2)); };
    auto rows = std::make_shared<MemorySource>(QStringList {QStringLiteral("TARIH"), QStringLiteral("MALIYET"),
                                                            QStringLiteral("CIRO"), QStringLiteral("IADE"),
                                                            QStringLiteral("ILK_TRH"), QStringLiteral("SON_TRH")});
    // Every row carries the same period in ILK_TRH and SON_TRH: from the first second of 1
    // December to the last second of 31 December.
    const QDate first(2024, 12, 1);
    const QDateTime from(first, QTime(0, 0));
    const QDateTime to(QDate(2024, 12, 31), QTime(23, 59, 59));
    for (int day = 0; day < 31; ++day) {
        const QDate date = first.addDays(day);
        // Day index 24 is 25 December, left out so the chart shows a closed day; the month
        // therefore has 30 rows.
        if (day == 24)
            continue;
        // Qt numbers Sunday 7, and 1 December 2024 is a Sunday. Day 0 gives 2100 + 0 + 0 = 2100;
        // day 1 gives 4300 + 733 + 0.45 = 5033.45; day 3 gives 4300 + 2199 + 0 = 6499.
        const double turnover = (date.dayOfWeek() == 7 ? 2100 : 4300) + (day * 733) % 2300 + (day % 3) * 0.45;
        // Returns fall on days 2, 7, 12 and so on. Day 2 gives 59.90 × 3 = 179.70, and day 7 gives
        // 59.90 × 2 = 119.80.
        const double returns = day % 5 == 2 ? 59.90 * (1 + day % 3) : 0;
        // Values follow the column order given above, and cost is 71% of turnover.
        rows->addRow({date, money(turnover * 0.71), money(turnover), money(returns), from, to});
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Any argument count other than two folders prints the usage line and exits with code 2.
    if (args.size() != 3) {
        QTextStream(stderr) << "kullanım: kasiva_rapor_resimleri <Rapor klasörü> <çıktı klasörü>\n";
        return 2;
    }
    const QDir templates(args.at(1));
    const QDir output(args.at(2));
    // Each job names a template, the stem of its picture files and the resolution to render it at.
    const struct {
        const char *file;
        const char *picture;
        double dpi;
    } jobs[] = {
        {"Satis_Fisi.fr3", "rapor_satis_fisi", 203}, {"Rp1.fr3", "rapor_rp1", 110}, {"RpHS2.fr3", "rapor_rphs2", 110}};

    int failures = 0;
    for (const auto &job : jobs) {
        ReportEngine engine;
        if (!loadWithSamples(engine, templates.filePath(QString::fromLatin1(job.file)))) {
            ++failures;
            continue;
        }
        const LayoutResult layout = engine.prepare();
        for (const ReportIssue &issue : layout.issues)
            QTextStream(stderr) << job.file << ':' << issue.line << ": " << issue.message << '\n';
        // Layout issues count as failures, but the pages are still saved so they can be looked at.
        failures += int(layout.issues.size());
        for (qsizetype index = 0; index < layout.pages.size(); ++index) {
            // A one-page result is saved as stem.png, and longer results as stem-1.png, stem-2.png
            // and so on.
            const QString name = layout.pages.size() == 1
                ? QStringLiteral("%1.png").arg(QString::fromLatin1(job.picture))
                : QStringLiteral("%1-%2.png").arg(QString::fromLatin1(job.picture)).arg(index + 1);
            renderPage(layout.pages[index], job.dpi).save(output.filePath(name), "PNG");
            QTextStream(stdout) << output.filePath(name) << '\n';
        }
    }
    {
        // A second Rp1 picture binds a month of rows to Fr_Rapor and the sample company to
        // Fr_Firma, in place of the designer's sample rows.
        ReportEngine engine;
        engine.setNumberFormats(2, 3);
        const QString path = templates.filePath(QStringLiteral("Rp1.fr3"));
        engine.loadFromFile(path);
        engine.bind(QStringLiteral("Fr_Rapor"), month());
        engine.bind(QStringLiteral("Fr_Firma"), sampleSourcesFor(QStringLiteral("Fr_Firma")).first());
        const LayoutResult layout = engine.prepare();
        failures += int(layout.issues.size());
        // Only the first page of the month report is saved.
        if (!layout.pages.isEmpty()) {
            const QString name = output.filePath(QStringLiteral("rapor_rp1_ay.png"));
            renderPage(layout.pages.first(), 110).save(name, "PNG");
            QTextStream(stdout) << name << '\n';
        }
    }
    // Exit code 1 means some template failed to load or some issue was reported.
    return failures == 0 ? 0 : 1;
}
