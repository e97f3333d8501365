#pragma once

#include "report_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>

// Printed labels read back as a scanner reads them: the report written to PDF, rasterised
// by pdftoppm and decoded by zbarimg (poppler-utils, zbar-tools).
namespace kasiva::reports::barkod_okuma {

inline QString tool(const QString &name)
{
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qWarning("%s bulunamadı: scripts/install-deps.sh kurar", qPrintable(name));
    return path;
}

inline bool toolsFound()
{
    return !tool(QStringLiteral("pdftoppm")).isEmpty() && !tool(QStringLiteral("zbarimg")).isEmpty();
}

inline bool run(const QString &program, const QStringList &arguments, QByteArray *output, QString *error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000)) {
        *error = program + QStringLiteral(" bitmedi");
        return false;
    }
    *output = process.readAllStandardOutput();
    // zbarimg ends with 4 when an image holds no barcode; the counts tell the rest.
    if (process.exitStatus() != QProcess::NormalExit || (process.exitCode() != 0 && process.exitCode() != 4)) {
        *error = QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

struct Okunan {
    QStringList barcodes; // each placed barcode on its own, in page order: "EAN-13:2700011007507"
    QStringList pages; // whatever each whole page holds, one line per code
};

// Prints the engine's report as laid out and reads it back. zbarimg reports equal codes of
// one picture once, so each printed barcode is cut out with a little paper around it and
// read on its own; the whole pages are read as well, for what was printed outside them.
inline bool oku(ReportEngine &engine, const LayoutResult &layout, Okunan *okunan, QString *error)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("etiket.pdf"));
    if (!folder.isValid() || !engine.exportPdf(pdf)) {
        *error = QStringLiteral("PDF yazılamadı");
        return false;
    }
    QByteArray output;
    if (!run(tool(QStringLiteral("pdftoppm")),
             {QStringLiteral("-r"), QStringLiteral("400"), QStringLiteral("-gray"), QStringLiteral("-png"), pdf,
              folder.filePath(QStringLiteral("sayfa"))},
             &output, error))
        return false;
    QStringList images;
    for (const QFileInfo &file :
         QDir(folder.path()).entryInfoList({QStringLiteral("sayfa*.png")}, QDir::Files, QDir::Name))
        images << file.filePath();
    if (images.size() != layout.pages.size()) {
        *error = QStringLiteral("%1 sayfa yerine %2 resim").arg(layout.pages.size()).arg(images.size());
        return false;
    }
    const QString zbarimg = tool(QStringLiteral("zbarimg"));
    for (qsizetype index = 0; index < layout.pages.size(); ++index) {
        if (!run(zbarimg, {QStringLiteral("-q"), images[index]}, &output, error))
            return false;
        okunan->pages << QString::fromUtf8(output.trimmed());
        const QImage image(images[index]);
        const double px = image.width() / layout.pages[index].size.width();
        for (const PlacedItem &item : layout.pages[index].items) {
            if (item.kind != ItemKind::Barcode)
                continue;
            const QRectF around = item.rect.adjusted(-2, -2, 2, 2);
            const QRect cut = QRect(QPoint(qFloor(around.left() * px), qFloor(around.top() * px)),
                                    QPoint(qCeil(around.right() * px), qCeil(around.bottom() * px)))
                                  .intersected(image.rect());
            const QString file = folder.filePath(QStringLiteral("barkod%1.png").arg(okunan->barcodes.size() + 1));
            if (!image.copy(cut).save(file) || !run(zbarimg, {QStringLiteral("-q"), file}, &output, error))
                return false;
            okunan->barcodes << QString::fromUtf8(output.trimmed());
        }
    }
    return true;
}

} // namespace kasiva::reports::barkod_okuma
