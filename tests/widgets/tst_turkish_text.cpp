// Capitals by Turkish rules: the dotted and the dotless i keep their own capitals,
// both in the helper and in a box whose typed letters become capitals.

#include "application.h"
#include "message_recorder.h"
#include "turkish_text.h"

#include <QLineEdit>
#include <QTest>

using namespace kasiva;

namespace {

// QTest::keyClicks takes Latin-1 only; a Turkish keyboard sends ı, ğ and ş as key text.
void type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace

class TestTurkishText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void upper_data();
    void upper();
    void typedLettersBecomeCapitals();
    void typingInsideKeepsTheCursor();
};

void TestTurkishText::upper_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dotted i") << "istanbul"
                              << "İSTANBUL";
    QTest::newRow("dotless i") << "ılık"
                               << "ILIK";
    QTest::newRow("cedilla and soft g") << "çağ"
                                        << "ÇAĞ";
    QTest::newRow("ş, ö, ü") << "şöyle güzel"
                             << "ŞÖYLE GÜZEL";
    QTest::newRow("mixed case and both i") << "Kırmızı İpek iplik"
                                           << "KIRMIZI İPEK İPLİK";
    QTest::newRow("capitals stay") << "İSTANBUL ILIK"
                                   << "İSTANBUL ILIK";
    QTest::newRow("digits and signs stay") << "ab-12/ç 3,5 kg"
                                           << "AB-12/Ç 3,5 KG";
    QTest::newRow("empty") << ""
                           << "";
}

void TestTurkishText::upper()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(turkishUpper(text), expected);
}

void TestTurkishText::typedLettersBecomeCapitals()
{
    QLineEdit box;
    typeCapitals(&box);
    box.show();
    box.setFocus();
    type(&box, "istanbul ılık");
    QCOMPARE(box.text(), "İSTANBUL ILIK");
}

void TestTurkishText::typingInsideKeepsTheCursor()
{
    QLineEdit box;
    typeCapitals(&box);
    box.show();
    box.setFocus();
    QTest::keyClicks(&box, "stanbul");
    box.setCursorPosition(0);
    QTest::keyClicks(&box, "i");
    QCOMPARE(box.text(), "İSTANBUL");
    QCOMPARE(box.cursorPosition(), 1);
}

KASIVA_TEST_MAIN(TestTurkishText)
#include "tst_turkish_text.moc"
