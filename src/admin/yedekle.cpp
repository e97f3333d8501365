/*
 * Drives the backup and restore commands and the repair of a half-done restore, leaving the file
 * work to the yedek engine. Yedekle picks a target (a suggested name from the company code and
 * current time, unless one is given), runs backupCompany under an Ilerleme progress window, then
 * shows both the company and the catalogue backup paths. GeriYukle reads and checks the backup
 * under progress, asks onayla for consent, then either discards the prepared restore or switches
 * to it. It reports AppError and DbError as messages and returns the closed flag that
 * switchRestore sets. GeriYuklemeyiToparla shows whatever recoverRestore reports.
 */
#include "yedekle.h"

#include "app_context.h"
#include "app_error.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "messages.h"
#include "yedek.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QProgressDialog>
#include <QStandardPaths>

namespace kasiva {

namespace {

// One filter serves both the save and the open dialog, so backups are written and looked for as
// *.fbk.
const QString kFilter = QStringLiteral("Yedek dosyaları (*.fbk);;Tüm dosyalar (*)");

// A progress window that the engine's stream moves on; "Vazgeç" stops the work.
class Ilerleme {
public:
    // The bar runs from 0 to 1000, so each step is a tenth of a percent.
    Ilerleme(QWidget *parent, const QString &text)
        : m_dialog(text, QStringLiteral("Vazgeç"), 0, 1000, parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("Lütfen bekleyiniz"));
        m_dialog.setWindowModality(Qt::WindowModal);
        // Zero minimum duration shows the window at once instead of after Qt's default delay.
        m_dialog.setMinimumDuration(0);
        m_dialog.setValue(0);
    }

    yedek::Progress callback()
    {
        // The lambda holds this, so it must not be called after the Ilerleme is destroyed. For
        // example, 512 of 1024 bytes gives 500, a finished stream is capped at 990, and an unknown
        // total (0) gives 500. processEvents lets the Vazgeç click register, and returning false
        // reports the cancel.
        return [this](qint64 done, qint64 total) {
            // The backup of a database is smaller than the database: the bar never claims the end early.
            const int value = total > 0 ? int(qMin<qint64>(done * 1000 / total, 990)) : 500;
            if (value != m_dialog.value())
                m_dialog.setValue(value);
            QApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

    // Reaching the maximum lets QProgressDialog's default auto-close hide the window.
    void finish() { m_dialog.setValue(1000); }

private:
    QProgressDialog m_dialog;
};

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the platform reports no documents location.
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

void Yedekle(AppContext &context, QWidget *parent, const QString &file)
{
    QString target = file;
    // An empty file means ask the user; cancelling the dialog ends without a backup.
    if (target.isEmpty()) {
        const QString code = context.dmFirma->Tbl_Firmalar.value(QStringLiteral("FIRMA_KODU")).toString();
        const QString suggested
            = QDir(startFolder()).filePath(yedek::defaultBackupName(code, QDateTime::currentDateTime()));
        target = QFileDialog::getSaveFileName(parent, QStringLiteral("Yedekle"), suggested, kFilter, nullptr,
                                              QFileDialog::DontUseNativeDialog);
        if (target.isEmpty())
            return;
    }
    Ilerleme progress(parent, QStringLiteral("Firma veritabanının yedeği alınıyor..."));
    // Exceptions are not caught here; they unwind the progress window and reach the caller.
    yedek::backupCompany(context, target, progress.callback());
    progress.finish();
    messages::information(
        parent,
        QStringLiteral("Yedek alındı:\n%1\n%2")
            .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(yedek::catalogueBackupPath(target))),
        QStringLiteral("Bilgi"));
}

namespace {

QString kimin(const QString &kod, const QString &unvan)
{
    // For example, code "A1" with title "X Ltd" gives "A1 - X Ltd", and an empty title gives just
    // "A1".
    return unvan.isEmpty() ? kod : kod + QStringLiteral(" - ") + unvan;
}

// Names what the backup holds, from the backup itself; a backup of another company (or
// of an unnamed one) asks a second time.
bool onayla(AppContext &context, QWidget *parent, const yedek::Hazirlik &hazirlik)
{
    const QString tarih = hazirlik.tarih.isValid()
        ? hazirlik.tarih.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + QStringLiteral(" tarihli")
        : QStringLiteral("tarihi bilinmeyen");
    QString ne;
    if (hazirlik.katalog)
        ne = QStringLiteral("Firma listesinin (firmalar ve kullanıcılar) %1 yedeği").arg(tarih);
    else if (hazirlik.firmaKodu.isEmpty())
        ne = QStringLiteral("Hangi firmaya ait olduğu yedekte yazılı olmayan %1 bir yedek").arg(tarih);
    else
        ne = QStringLiteral("\"%1\" firmasının %2 yedeği").arg(kimin(hazirlik.firmaKodu, hazirlik.unvan), tarih);
    // Both questions default to No, so a stray Enter does not start the restore.
    if (!messages::question(parent,
                            ne
                                + QStringLiteral(" geri yüklenecek. Yedekten sonra yapılan işlemler "
                                                 "kaybolur ve program kapanır. Devam edilsin mi?"),
                            QStringLiteral("Onay"), messages::Kind::Warning, messages::Default::No))
        return false;
    const Dataset &firma = context.dmFirma->Tbl_Firmalar;
    const QString kod = firma.value(QStringLiteral("FIRMA_KODU")).toString();
    // A catalogue backup, or one whose code equals the open company's code, needs no second
    // warning.
    if (hazirlik.katalog || hazirlik.firmaKodu == kod)
        return true;
    const QString hangi = hazirlik.firmaKodu.isEmpty()
        ? QStringLiteral("Bu yedeğin hangi firmaya ait olduğu bilinmiyor; başka bir firmanın olabilir.")
        : QStringLiteral("Bu yedek başka bir firmaya ait (%1).").arg(kimin(hazirlik.firmaKodu, hazirlik.unvan));
    return messages::question(
        parent,
        QStringLiteral("DİKKAT: %1 \"%2\" firmasının verileri bu yedekteki verilerle değiştirilecek. Emin misiniz?")
            .arg(hangi, kimin(kod, firma.value(QStringLiteral("UNVANI")).toString())),
        QStringLiteral("Dikkat"), messages::Kind::Warning, messages::Default::No);
}

} // namespace

bool GeriYukle(AppContext &context, QWidget *parent, const QString &file)
{
    QString source = file;
    if (source.isEmpty()) {
        source = QFileDialog::getOpenFileName(parent, QStringLiteral("Geri Yükle"), startFolder(), kFilter, nullptr,
                                              QFileDialog::DontUseNativeDialog);
        if (source.isEmpty())
            return false;
    }
    // switchRestore takes closed by reference and can set it before it throws, so the caller still
    // learns the company database was closed.
    bool closed = false;
    try {
        yedek::Hazirlik hazirlik;
        {
            // The inner scope destroys the progress window before the confirmation questions
            // appear.
            Ilerleme progress(parent, QStringLiteral("Yedek okunuyor ve denetleniyor..."));
            hazirlik = yedek::prepareRestore(context, source, progress.callback());
            progress.finish();
        }
        if (!onayla(context, parent, hazirlik)) {
            // A declined restore drops what prepareRestore made, leaving the current data
            // untouched.
            yedek::discardRestore(context, hazirlik);
            return false;
        }
        const QString name = yedek::switchRestore(context, hazirlik, closed);
        messages::information(parent,
                              QStringLiteral("Geri yükleme tamamlandı (%1). Program kapanacak; "
                                             "lütfen yeniden giriş yapınız.")
                                  .arg(name),
                              QStringLiteral("Bilgi"));
    } catch (const AppError &error) {
        messages::error(parent, error.text(), QStringLiteral("Uyarı"), error.detail());
    } catch (const DbError &error) {
        messages::error(parent, QStringLiteral("Geri yükleme yapılamadı."), QStringLiteral("Uyarı"), error.message());
    }
    // Errors caught above still return closed as it stands.
    return closed;
}

void GeriYuklemeyiToparla(AppContext &context, QWidget *parent)
{
    QString text;
    try {
        text = yedek::recoverRestore(context);
    } catch (const AppError &error) {
        messages::error(parent, error.text(), QStringLiteral("Uyarı"), error.detail());
        return;
    } catch (const DbError &error) {
        messages::error(parent, QStringLiteral("Yarıda kalan geri yükleme toparlanamadı."), QStringLiteral("Uyarı"),
                        error.message());
        return;
    }
    // An empty text means there was nothing to finish or undo, so nothing is shown.
    if (!text.isEmpty())
        messages::information(parent, text, QStringLiteral("Bilgi"));
}

} // namespace kasiva
