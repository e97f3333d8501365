// Pictures of label templates for docs/: each template laid out over the designer's sample
// label list, its first page saved as docs/etiket_<n>.png. Not a test: run it by hand after
// changing the templates.
//
//   kasiva_etiket_resimleri <Rapor/Barkod folder> <output folder> <n>[:özel alan 1[:özel alan 2]]...
//
// The free texts mean what the template makes of them (an old price, a net weight), so
// they can be given per template: 33:149,90 or 36:0,750:20.12.2026. A weighed-goods label
// shows the sample products sold by the kilogram, coded for the scale as the demo shop codes
// them (five digits), with the scale barcode the label window writes after the demo's
// definition: flag 27, five product digits, five weight digits with three decimals.

#include "report_engine.h"
#include "report_painter.h"
#include "sample_template.h"
#include "tartili_etiket.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

using namespace kasiva::reports;
using namespace kasiva;

namespace {

// The sample label list with the free texts given for this template; for a weighed-goods
// template only the products sold by the kilogram, with scale product codes.
std::shared_ptr<const ReportSource> labelsFor(const MemorySource &labels, const QStringList &parts, bool weighed)
{
    auto copy = std::make_shared<MemorySource>(labels.fieldNames());
    for (int row = 0; row < labels.rowCount(); ++row) {
        if (weighed && labels.value(row, QStringLiteral("BIRIM")).toString() != QLatin1String("KG"))
            continue;
        QVariantList values;
        for (const QString &field : labels.fieldNames()) {
            const int free = field == QLatin1String("OZELALAN1") ? 1 : field == QLatin1String("OZELALAN2") ? 2 : 0;
            QVariant value = free > 0 && free < parts.size() ? QVariant(parts.at(free)) : labels.value(row, field);
            if (weighed && field == QLatin1String("BARKOD")) {
                const int product = labels.value(row, QStringLiteral("STOK_KART_ID")).toInt();
                value = QStringLiteral("%1").arg(product, 5, 10, QLatin1Char('0'));
            }
            values << value;
        }
        copy->addRow(values);
    }
    if (!weighed)
        return copy;
    return std::make_shared<tartili_etiket::Kaynak>(copy, QList<OzelBarkodTanim> {{27, 1, 5, 5, 3}});
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        QTextStream(stderr) << "kullanım: kasiva_etiket_resimleri <Rapor/Barkod klasörü> <çıktı klasörü> <no>...\n";
        return 2;
    }
    const QDir templates(args.at(1));
    const QDir output(args.at(2));
    int failures = 0;
    for (const QString &argument : args.mid(3)) {
        const QStringList parts = argument.split(u':');
        const QString number = parts.first();
        ReportEngine engine;
        if (!loadWithSamples(engine, templates.filePath(number + QStringLiteral(".fr3")))) {
            ++failures;
            continue;
        }
        const bool weighed = engine.templateText().contains(tartili_etiket::kBarkod);
        const auto labels = std::dynamic_pointer_cast<const MemorySource>(engine.source(QStringLiteral("Fr_FU")));
        if (labels && (parts.size() > 1 || weighed))
            engine.bind(QStringLiteral("Fr_FU"), labelsFor(*labels, parts, weighed));
        const LayoutResult layout = engine.prepare();
        for (const ReportIssue &issue : layout.issues)
            QTextStream(stderr) << number << ".fr3:" << issue.line << ": " << issue.message << '\n';
        failures += int(layout.issues.size());
        if (layout.pages.isEmpty())
            continue;
        // A sheet is shown whole; a roll label large enough to read.
        const ReportPage &page = layout.pages.first();
        const double dpi = page.size.width() > 150 ? 90 : 300;
        const QString name = output.filePath(QStringLiteral("etiket_%1.png").arg(number));
        renderPage(page, dpi).save(name, "PNG");
        QTextStream(stdout) << name << '\n';
    }
    return failures == 0 ? 0 : 1;
}
