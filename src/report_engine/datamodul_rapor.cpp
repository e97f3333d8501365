#include "datamodul_rapor.h"

#include "app_context.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "messages.h"
#include "report_ui.h"

namespace kasiva {

namespace {

// The report windows ask through their own hook; the program answers with its message boxes.
QMessageBox::StandardButton answer(const reports::ReportMessage &message)
{
    if (message.buttons & QMessageBox::Yes) {
        const auto icon = message.icon == QMessageBox::Warning ? messages::Kind::Warning : messages::Kind::Question;
        if (messages::question(message.parent, message.text, message.title, icon))
            return QMessageBox::Yes;
        if (!(message.buttons & QMessageBox::Cancel))
            return QMessageBox::No;
        // The program's boxes have no third button, and Esc answers "Hayır": a question that
        // may be cancelled (the designer closing over unsaved work) asks once more before
        // anything is dropped, defaulting to keep it.
        return messages::question(message.parent,
                                  QStringLiteral("Değişiklikler kaydedilmeden kapatılsın mı?\n\n"
                                                 "Hayır derseniz pencere açık kalır."),
                                  message.title, messages::Kind::Warning, messages::Default::No)
            ? QMessageBox::No
            : QMessageBox::Cancel;
    }
    if (message.icon == QMessageBox::Critical)
        messages::error(message.parent, message.text, message.title);
    else if (message.icon == QMessageBox::Warning)
        messages::warning(message.parent, message.text, message.title);
    else
        messages::information(message.parent, message.text, message.title);
    return QMessageBox::Ok;
}

} // namespace

TFrm_DataModule_Rapor::TFrm_DataModule_Rapor(AppContext &context)
    : QObject(&context)
    , m_ctx(context)
{
    reports::setMessageHandler(answer);
    if (m_ctx.dm) {
        connect(m_ctx.dm, &TFrm_DataModule::formatsChanged, this, &TFrm_DataModule_Rapor::followFormats);
        followFormats();
    }
}

TFrm_DataModule_Rapor &TFrm_DataModule_Rapor::of(AppContext &context)
{
    return context.companyObject<TFrm_DataModule_Rapor>();
}

void TFrm_DataModule_Rapor::followFormats()
{
    frxReport.setNumberFormats(m_ctx.dm->para_ondalik_format.decimals, m_ctx.dm->miktar_ondalik_format.decimals);
}

void TFrm_DataModule_Rapor::bindCompany()
{
    frxReport.bind(QStringLiteral("Fr_Firma"), &m_ctx.dmFirma->Tbl_Firmalar);
}

QString TFrm_DataModule_Rapor::templatePath(const QString &name) const
{
    return m_ctx.reportFile(name);
}

} // namespace kasiva
