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

const QString kFilter = QStringLiteral("Yedek dosyaları (*.fbk);;Tüm dosyalar (*)");

// A progress window that the engine's stream moves on; "Vazgeç" stops the work.
class Ilerleme {
public:
    Ilerleme(QWidget *parent, const QString &text)
        : m_dialog(text, QStringLiteral("Vazgeç"), 0, 1000, parent)
    {
        m_dialog.setWindowTitle(QStringLiteral("Lütfen bekleyiniz"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setValue(0);
    }

    yedek::Progress callback()
    {
        return [this](qint64 done, qint64 total) {
            // The backup of a database is smaller than the database: the bar never claims the end early.
            const int value = total > 0 ? int(qMin<qint64>(done * 1000 / total, 990)) : 500;
            if (value != m_dialog.value())
                m_dialog.setValue(value);
            QApplication::processEvents();
            return !m_dialog.wasCanceled();
        };
    }

    void finish() { m_dialog.setValue(1000); }

private:
    QProgressDialog m_dialog;
};

QString startFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

} // namespace

void Yedekle(AppContext &context, QWidget *parent, const QString &file)
{
    QString target = file;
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
    yedek::backupCompany(context, target, progress.callback());
    progress.finish();
    messages::information(
        parent,
        QStringLiteral("Yedek alındı:\n%1\n%2")
            .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(yedek::catalogueBackupPath(target))),
        QStringLiteral("Bilgi"));
}

bool GeriYukle(AppContext &context, QWidget *parent, const QString &file)
{
    QString source = file;
    if (source.isEmpty()) {
        source = QFileDialog::getOpenFileName(parent, QStringLiteral("Geri Yükle"), startFolder(), kFilter, nullptr,
                                              QFileDialog::DontUseNativeDialog);
        if (source.isEmpty())
            return false;
    }
    if (!messages::question(parent,
                            QStringLiteral("Seçilen yedek geri yüklenecek. Yedekten sonra yapılan işlemler "
                                           "kaybolur ve program kapanır. Devam edilsin mi?"),
                            QStringLiteral("Onay"), messages::Kind::Warning, messages::Default::No))
        return false;
    bool closed = false;
    try {
        Ilerleme progress(parent, QStringLiteral("Yedek geri yükleniyor..."));
        const QString name = yedek::restoreBackup(context, source, closed, progress.callback());
        progress.finish();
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
    return closed;
}

} // namespace kasiva
