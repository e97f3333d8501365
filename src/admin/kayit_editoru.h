#pragma once

#include <QFrame>
#include <QHash>
#include <QList>

class QCheckBox;
class QGridLayout;
class QLineEdit;

namespace kasiva {

class Dataset;

// The one-record editor of the administration windows: a caption and a value per
// row, top to bottom, for the current row of a dataset. It never moves to another
// record; the window loads it when editing starts and stores it when saving.
class KayitEditoru : public QFrame {
    Q_OBJECT

public:
    // Required rows have red captions; read-only rows grey ones and take no focus.
    enum class Baslik { Normal, Zorunlu, SaltOkunur };

    explicit KayitEditoru(QWidget *parent = nullptr);

    QLineEdit *addText(const QString &field, const QString &caption, Baslik baslik = Baslik::Normal);
    // A check box stored as the text "True" or "False".
    QCheckBox *addCheck(const QString &field, const QString &caption, Baslik baslik = Baslik::Normal);
    // Long text: a line showing its start and a button that opens it in a pop-up memo.
    QLineEdit *addMemo(const QString &field, const QString &caption);
    // A row of the window's own that is no column of the dataset (a password box).
    void addWidget(const QString &caption, QWidget *widget, Baslik baslik = Baslik::Normal);
    // A row that is shown nowhere but still loaded and stored (spare columns).
    void addHidden(const QString &field);

    // Fills the rows from the dataset's current row.
    void load(const Dataset &dataset);
    // Writes the editable rows into the dataset's current row (which must be editing).
    void store(Dataset &dataset) const;
    // A row's text as typed (checks: "True" / "False").
    QString text(const QString &field) const;
    void setText(const QString &field, const QString &text);
    QWidget *editor(const QString &field) const { return m_editors.value(field); }

    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

private:
    struct Row {
        QString field;
        QWidget *editor = nullptr;
        bool readOnly = false;
    };
    void addRow(const QString &field, const QString &caption, QWidget *editor, Baslik baslik);
    void editMemo(const QString &field);

    QGridLayout *m_grid = nullptr;
    QList<Row> m_rows;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QString> m_memos;
    QHash<QString, QString> m_hidden;
    bool m_editing = false;
};

} // namespace kasiva
