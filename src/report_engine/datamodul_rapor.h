#pragma once

#include "report_engine.h"

#include <QObject>

namespace kasiva {

class AppContext;

// The report module: the one report engine of the program, with the money and
// quantity decimals of the company's settings, and its questions shown through the
// program's message boxes.
class TFrm_DataModule_Rapor : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule_Rapor(AppContext &context);
    // The context's report module, made on first use after the company module and
    // destroyed before it (AppContext::companyObject).
    static TFrm_DataModule_Rapor &of(AppContext &context);

    reports::ReportEngine frxReport;

    // Binds the current company record as Fr_Firma, as receipts and reports expect.
    void bindCompany();
    // The template file Rapor/<name> beside the program.
    QString templatePath(const QString &name) const;

private:
    void followFormats();

    AppContext &m_ctx;
};

} // namespace kasiva
