// The grid's cells as the cashier sees them: a cell of plain text is drawn by the grid's
// own delegate without the style's general item layout, and must look exactly as the
// style would draw it.

#include "data_grid.h"

#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace kasiva;

namespace {

// The same cells drawn the style's way.
class StyleDrawn : public CellTextDelegate {
public:
    using CellTextDelegate::CellTextDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
    }
};

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainCellsLookAsTheStyleDrawsThem();
};

void TestDataGrid::plainCellsLookAsTheStyleDrawsThem()
{
    QStandardItemModel model(4, 3);
    const QStringList texts {"Simit",  "1,000",  "ADET",     "Beyaz Peynir Tam Yağlı Ezine Teneke Kutu",
                             "289,00", "KG",     "İSTANBUL", "",
                             "ŞĞÜÇÖ",  "Zeytin", "150,50",   "çğış"};
    for (int i = 0; i < texts.size(); ++i)
        model.setData(model.index(i / 3, i % 3), texts.at(i));
    model.setData(model.index(2, 0), QColor(Qt::red), Qt::ForegroundRole);
    const auto render = [&](bool ownDrawing) {
        QTableView view;
        view.setModel(&model);
        // As the grid: a row is one line high, and a long text ends in "…" on that line.
        view.setWordWrap(false);
        view.resize(420, 200);
        view.setColumnWidth(0, 150);
        const QList<Qt::Alignment> alignments {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                               Qt::AlignHCenter | Qt::AlignVCenter};
        for (int column = 0; column < 3; ++column) {
            const Qt::Alignment alignment = alignments.at(column);
            view.setItemDelegateForColumn(
                column, ownDrawing ? new CellTextDelegate({}, alignment, &view) : new StyleDrawn({}, alignment, &view));
        }
        view.selectRow(1);
        view.show();
        view.clearFocus();
        return view.grab().toImage();
    };
    const QImage own = render(true);
    const QImage styled = render(false);
    QCOMPARE(own.size(), styled.size());
    QVERIFY(own == styled);
}

QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
