/*
 * Runs each identifier validator of mdlTaxCodes against valid and invalid samples, and checks the
 * function that normalises a VAT number. Every row names its validator by a short key, and codes
 * looks that key up in a table of function pointers, so one data set covers five checks. The
 * validators are plain functions on strings, so no application object is created.
 */
#include "settings/taxcodes.h"

#include <QTest>

#include <QHash>

// The tax identifiers as the exchange system checks them: the check digit of a VAT number and
// the check letter of a person's tax code, where a single wrong character must be caught.
class tst_TaxCodes : public QObject
{
    Q_OBJECT

private slots:
    void codes_data();
    void codes();
    void vatNumberWithCountryInFront();
};

// Each invalid sample changes one thing: a digit, the order, the length, a letter where a digit
// belongs, the case, or a character outside the allowed set. Recipient codes of six and seven
// characters pass while five and eight fail, and tax codes and country codes are checked
// case-sensitively.
void tst_TaxCodes::codes_data()
{
    QTest::addColumn<QString>("test");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("VAT number") << QStringLiteral("vat") << "01234567897" << true;
    QTest::newRow("VAT number, a digit changed") << QStringLiteral("vat") << "01234567887" << false;
    QTest::newRow("VAT number, two digits swapped")
        << QStringLiteral("vat") << "10234567897" << false;
    QTest::newRow("VAT number, ten digits") << QStringLiteral("vat") << "0123456789" << false;
    QTest::newRow("VAT number with a letter") << QStringLiteral("vat") << "0123456789A" << false;

    QTest::newRow("a person's tax code") << QStringLiteral("taxCode") << "RSSMRA80A01H501U" << true;
    QTest::newRow("a person's tax code, wrong check letter")
        << QStringLiteral("taxCode") << "RSSMRA80A01H501X" << false;
    QTest::newRow("a person's tax code, a month that is none")
        << QStringLiteral("taxCode") << "RSSMRA80F01H501U" << false;
    QTest::newRow("a firm's tax code") << QStringLiteral("taxCode") << "80001234568" << true;
    QTest::newRow("a firm's tax code, wrong check digit")
        << QStringLiteral("taxCode") << "80001234567" << false;
    QTest::newRow("a tax code in lower case")
        << QStringLiteral("taxCode") << "rssmra80a01h501u" << false;

    QTest::newRow("recipient code of a firm") << QStringLiteral("recipient") << "M5UXCR1" << true;
    QTest::newRow("recipient code of an administration")
        << QStringLiteral("recipient") << "UFABCD" << true;
    QTest::newRow("recipient code too short") << QStringLiteral("recipient") << "ABC12" << false;
    QTest::newRow("recipient code too long") << QStringLiteral("recipient") << "ABCD1234" << false;
    QTest::newRow("recipient code with a dash")
        << QStringLiteral("recipient") << "ABC-123" << false;

    QTest::newRow("certified mail") << QStringLiteral("mail") << "fatture@pec.example.it" << true;
    QTest::newRow("mail without a domain's dot")
        << QStringLiteral("mail") << "fatture@localhost" << false;
    QTest::newRow("mail without @") << QStringLiteral("mail") << "fatture.example.it" << false;
    QTest::newRow("mail with a blank") << QStringLiteral("mail") << "fat ture@example.it" << false;

    QTest::newRow("country") << QStringLiteral("twoLetters") << "DE" << true;
    QTest::newRow("country in lower case") << QStringLiteral("twoLetters") << "de" << false;
    QTest::newRow("country of three letters") << QStringLiteral("twoLetters") << "DEU" << false;
}

// The row's test column must be one of the five keys below, because the pointer that value()
// returns is called directly.
void tst_TaxCodes::codes()
{
    QFETCH(QString, test);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const QHash<QString, bool (*)(const QString &)> tests = {
        {QStringLiteral("vat"), mdlTaxCodes::fnIsVatNumber},
        {QStringLiteral("taxCode"), mdlTaxCodes::fnIsTaxCode},
        {QStringLiteral("recipient"), mdlTaxCodes::fnIsRecipientCode},
        {QStringLiteral("mail"), mdlTaxCodes::fnIsMailAddress},
        {QStringLiteral("twoLetters"), mdlTaxCodes::fnIsTwoLetters},
    };
    QCOMPARE(tests.value(test)(text), valid);
}

void tst_TaxCodes::vatNumberWithCountryInFront()
{
    // Blanks are dropped and the lower-case it prefix is removed, leaving the eleven digits.
    QCOMPARE(mdlTaxCodes::fnVatNumberOf(QStringLiteral("it 012 3456 7897")),
             QStringLiteral("01234567897"));
    // A foreign number keeps its letters.
    QCOMPARE(mdlTaxCodes::fnVatNumberOf(QStringLiteral("DE123456789")),
             QStringLiteral("DE123456789"));
}

QTEST_APPLESS_MAIN(tst_TaxCodes)
#include "tst_taxcodes.moc"
