#pragma once

#include "kayit_editoru.h"

#include <QDateTime>

class QLineEdit;

namespace kasiva {

struct DbSettings;

// "Firma Bilgisi": the companies of the catalogue. A new company gets a database of
// its own, made before its row is saved and never over another file; a company that
// is changed keeps its database. Companies are not deleted.
class TFrm_Firma : public KayitPenceresi {
    Q_OBJECT

public:
    explicit TFrm_Firma(AppContext &context, QWidget *parent = nullptr);

    QLineEdit *ed_firma_kodu = nullptr;

protected:
    bool saveRow() override;
};

// The database name of a company made at a moment: year, hours, minutes, seconds
// ("2024_14_05_09").
QString firmaVeritabaniAdi(const QDateTime &when);

// Makes the database of a new company in the data folder and returns its name (the
// DATA_YOL value). The name is the moment's name, or that name with "_2", "_3", ...
// when a file of that name exists or another company already uses it. A local folder
// gets a copy of its template file; a server folder ("host:/path") gets a database
// created through the server from the setup tool's script, since the program cannot
// copy files on the server's host. Throws AppError (nothing left behind) on failure.
QString yeniFirmaVeritabani(const DbSettings &settings, const QDateTime &when, const QStringList &usedNames);

} // namespace kasiva
