// The window kit every entry and list window stands on: the keyed dialog frame and
// the registry of single-instance windows.

#include "application.h"
#include "keyed_dialog.h"
#include "message_recorder.h"
#include "single_instance.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace kasiva;

namespace {

// A frame with two fields and the confirm row, counting its buttons' presses.
struct Frame {
    // The dialog is shown and the first field focused before any test runs, so a key clicked on
    // first goes through the dialog's key handling with second as the next field in focus order;
    // keys() depends on both.
    explicit Frame(KeyedDialog::Options options)
        : dialog(nullptr, QStringLiteral("Deneme"), options)
    {
        auto *layout = new QVBoxLayout(&dialog);
        first = new QLineEdit(&dialog);
        second = new QLineEdit(&dialog);
        layout->addWidget(first);
        layout->addWidget(second);
        // confirmRow() returns the layout that holds confirmButton() and cancelButton(); the two
        // connections below count presses of exactly those buttons.
        layout->addLayout(dialog.confirmRow());
        // The lambdas capture this and use dialog as their context object, so the connections end
        // when dialog is destroyed together with its Frame.
        QObject::connect(dialog.confirmButton(), &QPushButton::clicked, &dialog, [this] { ++confirmed; });
        QObject::connect(dialog.cancelButton(), &QPushButton::clicked, &dialog, [this] { ++cancelled; });
        dialog.show();
        first->setFocus();
    }

    // Declared first, so dialog is built before the constructor body creates first and second as
    // its children; it owns and deletes both.
    KeyedDialog dialog;
    QLineEdit *first = nullptr;
    QLineEdit *second = nullptr;
    // Press counters that the tests read to learn which button a key ended up pressing.
    int confirmed = 0;
    int cancelled = 0;
};

// A list window with the command row, whose leaving can be refused, counting the askings.
class Liste : public KeyedDialog {
public:
    // commandRow() takes extra buttons plus a closing button; commandRowCloses shows that clicking
    // bt_kapat, or pressing Esc when escape is Cancels, asks mayClose() and, if allowed, rejects
    // the dialog.
    explicit Liste(KeyedDialog::Escape escape)
        : KeyedDialog(nullptr, QStringLiteral("Liste"), {KeyedDialog::Enter::Default, escape, true})
    {
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        bt_kapat = new QPushButton(QStringLiteral("Kapat"), this);
        layout->addWidget(field);
        layout->addLayout(commandRow({new QPushButton(QStringLiteral("Sorgula"), this)}, bt_kapat));
    }

    QLineEdit *field = nullptr;
    QPushButton *bt_kapat = nullptr;
    // allowed is what mayClose() answers; asked counts how often leaving was asked, so a test can
    // tell a refused close from a key that never asked.
    bool allowed = true;
    int asked = 0;

protected:
    // Counts each request to leave and returns allowed: with allowed false the window stays up and
    // emits no finished signal.
    bool mayClose() override
    {
        ++asked;
        return allowed;
    }
};

class Lonely : public QWidget {
public:
    // Each construction bumps *made, so singleInstance can tell whether SingleInstance::open
    // really built a new window or returned without one.
    explicit Lonely(int *made) { ++*made; }
};

} // namespace

class TestPencereKiti : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void captionsAndFlags();
    void keys_data();
    void keys();
    void childWindowKeepsItsKeys();
    void escapeWithoutCancelButtonCloses();
    void commandRowCloses_data();
    void commandRowCloses();
    void singleInstance();
};

// With default options the buttons show their keys in the caption, the window has no close button
// hint, and the confirm button is not autoDefault, so Enter does not press it on its own.
void TestPencereKiti::captionsAndFlags()
{
    Frame plain({});
    QCOMPARE(plain.dialog.confirmButton()->text(), "Tamam\n(F2)");
    QCOMPARE(plain.dialog.cancelButton()->text(), "İptal\n(F3)");
    QVERIFY(!(plain.dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!plain.dialog.confirmButton()->autoDefault());

    Frame boxed({KeyedDialog::Enter::MovesOn, KeyedDialog::Escape::Cancels, true, true});
    QVERIFY(!(boxed.dialog.windowFlags() & Qt::CustomizeWindowHint));
    QVERIFY(boxed.dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TestPencereKiti::keys_data()
{
    QTest::addColumn<int>("enter");
    QTest::addColumn<int>("escape");
    QTest::addColumn<int>("key");
    // Exactly one outcome is expected per row; keys() checks both counters and the focus against
    // it, so any extra effect also fails the row.
    QTest::addColumn<QString>("expected"); // "focus:second", "confirmed", "cancelled", "nothing"
    using E = KeyedDialog::Enter;
    using X = KeyedDialog::Escape;
    QTest::newRow("F2 presses Tamam") << int(E::MovesOn) << int(X::Ignored) << int(Qt::Key_F2) << "confirmed";
    QTest::newRow("F3 presses İptal") << int(E::MovesOn) << int(X::Ignored) << int(Qt::Key_F3) << "cancelled";
    QTest::newRow("Enter moves on") << int(E::MovesOn) << int(X::Ignored) << int(Qt::Key_Return) << "focus:second";
    QTest::newRow("keypad Enter moves on")
        << int(E::MovesOn) << int(X::Ignored) << int(Qt::Key_Enter) << "focus:second";
    QTest::newRow("Enter confirms") << int(E::Confirms) << int(X::Ignored) << int(Qt::Key_Return) << "confirmed";
    QTest::newRow("Esc ignored") << int(E::MovesOn) << int(X::Ignored) << int(Qt::Key_Escape) << "nothing";
    QTest::newRow("Esc cancels") << int(E::MovesOn) << int(X::Cancels) << int(Qt::Key_Escape) << "cancelled";
}

void TestPencereKiti::keys()
{
    QFETCH(int, enter);
    QFETCH(int, escape);
    QFETCH(int, key);
    QFETCH(QString, expected);
    // The data columns hold ints, so the enums are rebuilt from them; only two options are given
    // and the rest keep their defaults.
    Frame frame({KeyedDialog::Enter(enter), KeyedDialog::Escape(escape)});
    QTest::keyClick(frame.first, Qt::Key(key));
    QCOMPARE(frame.confirmed, expected == "confirmed" ? 1 : 0);
    QCOMPARE(frame.cancelled, expected == "cancelled" ? 1 : 0);
    // Holds only for the Enter and keypad Enter rows with MovesOn, where focus goes from first to
    // second.
    QCOMPARE(frame.dialog.focusWidget() == frame.second, expected == "focus:second");
    // A window left through Esc only when its Esc cancels: the frame itself stays up.
    QVERIFY(frame.dialog.isVisible());
}

void TestPencereKiti::childWindowKeepsItsKeys()
{
    Frame parent({});
    Frame child({});
    // Reparenting with the child's own window flags keeps it a separate window, and setParent
    // hides a widget, hence the show() after it; F2 must then press only the child's confirm
    // button.
    child.dialog.setParent(&parent.dialog, child.dialog.windowFlags());
    child.dialog.show();
    QTest::keyClick(child.first, Qt::Key_F2);
    QCOMPARE(child.confirmed, 1);
    QCOMPARE(parent.confirmed, 0);
    // Detaching before the frames go out of scope keeps the parent from ever deleting a dialog
    // that is a member of another object.
    child.dialog.setParent(nullptr);
}

void TestPencereKiti::escapeWithoutCancelButtonCloses()
{
    // Escape::Cancels with no confirm row and no cancel button: Esc still closes the dialog, with
    // the Rejected result.
    KeyedDialog dialog(nullptr, QStringLiteral("Liste"),
                       {KeyedDialog::Enter::Default, KeyedDialog::Escape::Cancels, true});
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    QTest::keyClick(field, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestPencereKiti::commandRowCloses_data()
{
    QTest::addColumn<int>("escape");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("byEsc");
    QTest::addColumn<bool>("closed");
    using X = KeyedDialog::Escape;
    // byEsc false means the row clicks Kapat; closed is whether the list should end up hidden with
    // one finished signal.
    QTest::newRow("Kapat closes") << int(X::Ignored) << true << false << true;
    QTest::newRow("Esc presses Kapat") << int(X::Cancels) << true << true << true;
    QTest::newRow("Esc ignored") << int(X::Ignored) << true << true << false;
    QTest::newRow("leaving refused") << int(X::Cancels) << false << false << false;
}

void TestPencereKiti::commandRowCloses()
{
    QFETCH(int, escape);
    QFETCH(bool, allowed);
    QFETCH(bool, byEsc);
    QFETCH(bool, closed);
    Liste list {KeyedDialog::Escape(escape)};
    list.allowed = allowed;
    list.show();
    // The spy is made before the key or click so it sees the finished signal; a closed list emits
    // it exactly once.
    QSignalSpy finished(&list, &QDialog::finished);
    if (byEsc)
        QTest::keyClick(list.field, Qt::Key_Escape);
    else
        list.bt_kapat->click();
    QCOMPARE(list.isVisible(), !closed);
    QCOMPARE(finished.size(), closed ? 1 : 0);
    if (closed)
        QCOMPARE(list.result(), int(QDialog::Rejected));
    // Only a row whose Esc is Ignored and that presses Esc never asks; e.g. "Esc ignored" expects
    // 0, while "leaving refused" asks once and stays open.
    QCOMPARE(list.asked, escape == int(KeyedDialog::Escape::Ignored) && byEsc ? 0 : 1);
}

// open() builds, shows and returns the window, staying on top and non-modal; while it exists a
// second open() returns nullptr without building, and current() returns the same object.
void TestPencereKiti::singleInstance()
{
    int made = 0;
    QVERIFY(!SingleInstance<Lonely>::isOpen());
    QPointer<Lonely> first = SingleInstance<Lonely>::open(&made);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(first->windowModality(), Qt::NonModal);
    // While it is open, opening again does nothing.
    QCOMPARE(SingleInstance<Lonely>::open(&made), nullptr);
    QCOMPARE(made, 1);
    QCOMPARE(SingleInstance<Lonely>::current(), first.data());
    // Closing frees it and the registry forgets it.
    first->close();
    // The window may be deleted only once events run after close(), so QTRY_VERIFY polls until the
    // QPointer turns null.
    QTRY_VERIFY(!first);
    QVERIFY(!SingleInstance<Lonely>::isOpen());
    QVERIFY(SingleInstance<Lonely>::open(&made));
    QCOMPARE(made, 2);
    // Deleting the window directly also clears the registry, as isOpen() shows on the next line.
    delete SingleInstance<Lonely>::current();
    QVERIFY(!SingleInstance<Lonely>::isOpen());
}

KASIVA_TEST_MAIN(TestPencereKiti)
#include "tst_pencere_kiti.moc"
