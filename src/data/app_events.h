#pragma once

#include <QObject>

namespace kasiva {

// What the windows tell each other while the program runs: a window says what has
// happened, and whoever shows that data listens. One per application context, kept in
// memory only.
class AppEvents : public QObject {
    Q_OBJECT

public:
    explicit AppEvents(QObject *parent = nullptr);

    // Whether the last product card closed was left with "Kaydet" (not with "İptal"), and
    // the same of the group window ("Kaydet", not "Vazgeç"), as far back as the program
    // started. Closing the product list rebuilds the sale screen's buttons when either is.
    bool lastProductEditSaved() const { return m_lastProductEditSaved; }
    bool lastGroupEditSaved() const { return m_lastGroupEditSaved; }

Q_SIGNALS:
    // A product card was saved.
    void productsChanged();
    // A product card was left with "İptal".
    void productEditCancelled();
    // The group window was saved.
    void groupsChanged();
    // The group window was left with "Vazgeç".
    void groupEditCancelled();
    // A stock movement was committed (the in/out dialog's "Kaydet").
    void movementRecorded();
    // A stock movement was deleted (the movement list's "Sil").
    void movementDeleted();
    // A till's shift was opened or closed ("Kasa Açılış", "Kasa Kapanış").
    void shiftChanged();

private:
    bool m_lastProductEditSaved = false;
    bool m_lastGroupEditSaved = false;
};

} // namespace kasiva
