/*
 * Runs the modal product import from a spreadsheet. The constructor lays out a group grid on the
 * left, read from KATEGORI through the list transaction, and on the right one number box per
 * imported field plus first and last row boxes. "Excel'den Aktar" turns the boxes into
 * urun_aktarimi::Ayarlar through ayarlar() and checks them. It then asks dosyaSec for a path and
 * hands the path to aktar(). aktar() opens the sheet, checks the settings against it and runs the
 * import with a cancellable progress dialog; problems leave as AppError. A finished import shows
 * its counts and closes the window as Accepted, which ac() returns as true.
 */
#include "stok_excel.h"

#include "app_context.h"
#include "app_error.h"
#include "data_grid.h"
#include "datamodul.h"
#include "messages.h"
#include "spreadsheet_reader.h"
#include "user_action.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kasiva {

namespace {

using urun_aktarimi::Alan;

// Beyond the last row and column an .xlsx sheet can have: the boxes take any number a
// sheet can use, the import checks it against the chosen sheet.
constexpr int kEnCokKolon = 16384;
constexpr int kEnCokSatir = 1048576;

// The default for dosyaSec. QFileDialog returns an empty string when the dialog is closed without
// a file, which ExceldenAktar takes as stopping quietly.
QString defaultFileChoice(QWidget *parent)
{
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Aç"), QString(),
        QStringLiteral("Excel ve CSV dosyaları (*.xls *.xlsx *.csv);;Excel 97-2003 çalışma kitabı (*.xls);;"
                       "Excel çalışma kitabı (*.xlsx);;CSV dosyası (*.csv)"));
}

// QSpinBox keeps its value inside [lowest, highest], so a typed number outside the range never
// reaches ayarlar().
QSpinBox *numberBox(QWidget *parent, int lowest, int highest, int start)
{
    auto *box = new QSpinBox(parent);
    box->setRange(lowest, highest);
    box->setValue(start);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return box;
}

// The hourglass while the file is read and written, restored however the import ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // Not copyable, so each set override cursor is restored exactly once.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// What a finished import did, for its message: rows without a barcode are counted so
// that a list with blank barcode cells does not look as if it were imported whole.
QString ozet(const urun_aktarimi::Sonuc &sonuc)
{
    return QStringLiteral("Aktarım İşlemi Tamamlandı.\n\nEklenen ürün: %1\nGüncellenen ürün: %2\n"
                          "Atlanan satır (barkodu boş): %3")
        .arg(sonuc.eklenen)
        .arg(sonuc.guncellenen)
        .arg(sonuc.atlanan);
}

} // namespace

// dosyaSec starts as the real file dialog. The group dataset reads through the data module's list
// transaction Tr_List.
TFrm_Stok_Excel::TFrm_Stok_Excel(AppContext &context, QWidget *parent)
    : KeyedDialog(parent, QStringLiteral("Excel'den Veri Al"), {Enter::MovesOn, Escape::Cancels})
    , dosyaSec(defaultFileChoice)
    , Tbl_Stok_Grup(&context.dm->Tr_List)
    , m_ctx(context)
{
    // Only KATEGORI is shown in the grid; ID is still read so that ayarlar() can take the chosen
    // group's key.
    Tbl_Stok_Grup.setSelectSql(QStringLiteral("select ID, KATEGORI from KATEGORI order by ID"));

    auto *layout = new QVBoxLayout(this);
    auto *columns = new QHBoxLayout;
    auto *groups = new QVBoxLayout;
    groups->addWidget(new QLabel(QStringLiteral("Aktarım yapılacak ürün kategori seçiniz."), this));
    grid_grup = new DataGrid(this);
    grid_grup->setDataset(&Tbl_Stok_Grup, {{QStringLiteral("KATEGORI"), QStringLiteral("Kategori"), {}}});
    grid_grup->setFitColumns(true);
    grid_grup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_grup->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at most, since the whole import goes into a single group.
    grid_grup->setSelectionMode(QAbstractItemView::SingleSelection);
    groups->addWidget(grid_grup, 1);
    columns->addLayout(groups, 1);

    auto *fields = new QVBoxLayout;
    auto *explanation = new QLabel(QStringLiteral("Aktarım yapılacak alanların Excel dosyasındaki kolon "
                                                  "numaralarını giriniz (A = 1, B = 2, ...)."),
                                   this);
    explanation->setWordWrap(true);
    fields->addWidget(explanation);
    auto *form = new QFormLayout;
    const std::array<QString, urun_aktarimi::kAlanSayisi> captions {
        QStringLiteral("Barkod Kolon No :"),      QStringLiteral("Ürün Adı Kolon No :"),
        QStringLiteral("Birim Kolon No :"),       QStringLiteral("Kdv Kolon No :"),
        QStringLiteral("Alış Fiyatı Kolon No :"), QStringLiteral("Satış Fiyatı Kolon No :")};
    // Box i feeds kolonlar[i] in ayarlar(), so captions must keep the same order as the fields.
    // Every box starts at kAktarilmaz, so no field is imported until a column is typed for it.
    for (size_t i = 0; i < ed_kolon.size(); ++i) {
        ed_kolon[i] = numberBox(this, urun_aktarimi::kAktarilmaz, kEnCokKolon, urun_aktarimi::kAktarilmaz);
        form->addRow(captions[i], ed_kolon[i]);
    }
    fields->addLayout(form);
    auto *rows = new QGroupBox(QStringLiteral("Aktarım Yapılacak"), this);
    auto *rowForm = new QFormLayout(rows);
    // The range starts at 1, so a first row below 1 can only come from an emptied box (see
    // ayarlar()).
    ed_ilk = numberBox(rows, 1, kEnCokSatir, 1);
    ed_son = numberBox(rows, 1, kEnCokSatir, 1);
    rowForm->addRow(QStringLiteral("Başlanğıç Satır No :"), ed_ilk);
    rowForm->addRow(QStringLiteral("Bitiş Satır No :"), ed_son);
    fields->addWidget(rows);
    auto *note = new QLabel(QStringLiteral("Not : Aktarım yapılmayacak kolonları -1 olarak değiştiriniz."), this);
    note->setWordWrap(true);
    fields->addWidget(note);
    fields->addStretch(1);
    columns->addLayout(fields);
    layout->addLayout(columns, 1);

    auto *buttons = new QHBoxLayout;
    bt_aktar = new QPushButton(QStringLiteral("Excel'den Aktar"), this);
    bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    buttons->addStretch(1);
    buttons->addWidget(bt_aktar);
    buttons->addWidget(bt_kapat);
    layout->addLayout(buttons);
    connectAction(bt_aktar, &QPushButton::clicked, this, [this] { ExceldenAktar(); });
    setCloseButton(bt_kapat);
    resize(620, 420);

    // The groups are read once, as the window is made. Focus starts on the first column box, the
    // barcode's.
    runAction(this, [this] { Tbl_Stok_Grup.open(); });
    ed_kolon.front()->setFocus();
}

// Accepted comes only from aktar()'s done(Accepted). "Kapat", Esc or a cancelled import give
// false, so the caller then does not reread its list.
bool TFrm_Stok_Excel::ac(AppContext &context, QWidget *parent)
{
    TFrm_Stok_Excel window(context, parent);
    return window.exec() == Accepted;
}

// Reads the boxes again at each call. kategoriId keeps its default unless the group dataset is
// open, has rows and has a current row.
urun_aktarimi::Ayarlar TFrm_Stok_Excel::ayarlar() const
{
    urun_aktarimi::Ayarlar result;
    for (size_t i = 0; i < ed_kolon.size(); ++i)
        result.kolonlar[i] = ed_kolon[i]->value();
    // An emptied first-row box has empty text and yields 0, which ExceldenAktar refuses with its
    // own message before the other checks run.
    result.ilkSatir = ed_ilk->text().isEmpty() ? 0 : ed_ilk->value();
    result.sonSatir = ed_son->value();
    // A shop without groups imports into group 0, as the list has no row to give.
    if (Tbl_Stok_Grup.isOpen() && !Tbl_Stok_Grup.isEmpty() && Tbl_Stok_Grup.currentRow() >= 0)
        result.kategoriId = Tbl_Stok_Grup.value(QStringLiteral("ID")).toInt();
    return result;
}

void TFrm_Stok_Excel::ExceldenAktar()
{
    // Every number is checked before the file is asked for: a wrong column or row
    // never gets as far as the database.
    const urun_aktarimi::Ayarlar settings = ayarlar();
    // Reached only when the first-row box was emptied, because its range otherwise keeps the value
    // at 1 or more.
    if (settings.ilkSatir < 1) {
        messages::warning(this, QStringLiteral("Aktarım Yapılacak Kayıt Sayısını Seçiniz !"), QString());
        return;
    }
    if (const QString problem = urun_aktarimi::ayarHatasi(settings); !problem.isEmpty()) {
        messages::warning(this, problem);
        return;
    }
    // An empty path means no file was chosen; nothing is imported and the window stays as it was.
    const QString path = dosyaSec(this);
    if (path.isEmpty())
        return;
    aktar(path);
}

void TFrm_Stok_Excel::aktar(const QString &path)
{
    // The settings are read again here, so a direct call with a path uses the boxes as they stand.
    // Only sayfaHatasi checks them in this method.
    const urun_aktarimi::Ayarlar settings = ayarlar();
    urun_aktarimi::Sonuc result;
    {
        WaitCursor wait;
        SpreadsheetReader sheet;
        QString error;
        if (!sheet.open(path, &error))
            throw AppError(error);
        if (const QString problem = urun_aktarimi::sayfaHatasi(settings, sheet); !problem.isEmpty())
            throw AppError(problem);
        // A range of 0 to 0 shows a busy bar until the first callback sets the maximum.
        // WindowModal blocks only this window. The dialog appears only if the import runs longer
        // than 500 ms.
        QProgressDialog progress(QStringLiteral("Ürünler aktarılıyor..."), QStringLiteral("İptal"), 0, 0, this);
        progress.setWindowTitle(windowTitle());
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        // Called with rows written so far and the total. For example, 40 of 200 puts the bar at a
        // fifth. Returning false after "İptal" is pressed is how the import learns to stop, and it
        // then reports result.iptal.
        result = urun_aktarimi::aktar(m_ctx.dm->IBDatabase, sheet, settings, [&progress](int written, int total) {
            progress.setMaximum(total);
            progress.setValue(written);
            return !progress.wasCanceled();
        });
    }
    // A cancelled import writes nothing, so the window stays open for another try and ac() is not
    // given Accepted.
    if (result.iptal) {
        messages::information(this, QStringLiteral("Aktarım iptal edildi; hiçbir ürün aktarılmadı."));
        return;
    }
    messages::information(this, ozet(result), QStringLiteral("Bilgi"));
    done(Accepted);
}

} // namespace kasiva
