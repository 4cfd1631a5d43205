/*
 * Tests mdlPrint's writers, which fill the tables of a separate print database that printouts read
 * from. Each writer call stores one record and takes a reset flag that first empties its table.
 * Helpers run queries directly on that print database to count rows and read stored values back.
 * The cases cover several behaviours: which table each writer touches, and refusal of a record
 * whose first value is empty. They also cover conversion of shown texts into the field's type, the
 * single company header row with its parameters and page count, and copying a saved document with
 * its lines. The last case covers behaviour when the print database file is gone.
 */
#include "data/databasebuilder.h"
#include "printfixture.h"
#include "printing/mdlprint.h"
#include "settings/appstate.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace {

using Writer = std::function<bool(bool, const QVariantList &)>;

// Values bind positionally in the order given. A failed exec is only logged with its SQL and the
// query is still returned, so a caller's next() simply yields nothing.
QSqlQuery printQuery(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query(mdlPrint::fnPrintDatabase());
    query.prepare(sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        qWarning("%s", qPrintable(sql));
    return query;
}

// First column of the first row, or a null QVariant when there is no row or the query failed.
QVariant printValue(const QString &sql, const QVariantList &values = {})
{
    QSqlQuery query = printQuery(sql, values);
    return query.next() ? query.value(0) : QVariant();
}

int rowCount(const QString &table)
{
    // The table name is appended to the text because SQL cannot bind a table name as a parameter.
    return printValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace

// Registers the std::function type at global scope, as the macro needs, so QTest data columns can
// hold writers.
Q_DECLARE_METATYPE(Writer)

class tst_PrintWriters : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void writersFillTheirOwnTable_data();
    void writersFillTheirOwnTable();
    void emptyFirstValueIsRefused_data();
    void emptyFirstValueIsRefused();
    void textsAreStoredInTheFieldType_data();
    void textsAreStoredInTheFieldType();
    void registryCardOfTwentyFiveValues();

    void headerCopiesTheCompany();
    void missingContactsBecomeOneBlank_data();
    void missingContactsBecomeOneBlank();
    void headerParameters();
    void updateKeepsParametersAndSetsPageCount();

    void holderCode_data();
    void holderCode();
    void savedDocumentLinesHaveIdZero();
    void missingPrintDatabaseFailsQuietly();

private:
    // One main test database for the whole test object; cases change tblAzienda in it and init
    // sets the company again before each.
    TestDatabase m_db;
};

void tst_PrintWriters::init()
{
    // Header tests compare against the values this fixture company puts in the main database.
    PrintFixture::fnSetCompany(m_db);
}

void tst_PrintWriters::writersFillTheirOwnTable_data()
{
    QTest::addColumn<Writer>("writer");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariantList>("values");
    // Each row gives a writer, the table it must fill and its values, where the first value is the
    // record's ID. A zero ID, as in the items row, is accepted.
    QTest::newRow("documents") << Writer(mdlPrint::fnStoreDocumento) << "tblDocumentiFiscali"
                               << QVariantList{1, 1, QStringLiteral("Fattura"), 5};
    QTest::newRow("items") << Writer(mdlPrint::fnStoreVoce) << "tblVociDiMenu"
                           << QVariantList{0, 0, QString(), QString(), QStringLiteral("Coperto")};
    QTest::newRow("cash") << Writer(mdlPrint::fnStoreMovimento) << "tblMovimentiCassa"
                          << QVariantList{3, 3, QDate(2024, 1, 2)};
    QTest::newRow("people") << Writer(mdlPrint::fnStoreAnagrafica) << "tblAnagrafiche"
                            << QVariantList{4, 4, QStringLiteral("A1")};
    QTest::newRow("agenda") << Writer(mdlPrint::fnStoreScadenza) << "tblScadenze"
                            << QVariantList{5, QStringLiteral("Pagamento")};
    QTest::newRow("vat") << Writer(mdlPrint::fnStoreAliquota) << "tblAliquoteIVA"
                         << QVariantList{6, 6, QStringLiteral("Ordinaria"), 22};
    QTest::newRow("units") << Writer(mdlPrint::fnStoreUnita) << "tblUnitaDiMisura"
                           << QVariantList{7, 7, QStringLiteral("Pezzo"), QStringLiteral("PZ")};
    QTest::newRow("classes") << Writer(mdlPrint::fnStoreClasse) << "tblClassi"
                             << QVariantList{8, 8, QStringLiteral("Dolci")};
    QTest::newRow("titles") << Writer(mdlPrint::fnStoreTitolo) << "tblTitoli"
                            << QVariantList{9, 9, QStringLiteral("Sig.")};
}

void tst_PrintWriters::writersFillTheirOwnTable()
{
    QFETCH(Writer, writer);
    QFETCH(QString, table);
    QFETCH(QVariantList, values);
    // Another printout's list stays as it was: only the header is shared.
    QVERIFY(mdlPrint::fnStoreTitolo(true, {1, 1, QStringLiteral("Dott.")}));
    QVERIFY(mdlPrint::fnStoreClasse(true, {1, 1, QStringLiteral("Antipasti")}));

    // Reset then append leaves two rows in the writer's table.
    QVERIFY(writer(true, values));
    QVERIFY(writer(false, values));
    QCOMPARE(rowCount(table), 2);
    // The first row read back carries the first value as its ID.
    QCOMPARE(printValue(QStringLiteral("SELECT ID FROM ") + table), values.first());
    // A reset write replaces both rows with one.
    QVERIFY(writer(true, values));
    QCOMPARE(rowCount(table), 1);

    // For the titles and classes rows, the writer's own reset already left one row, so these
    // checks hold there too.
    QCOMPARE(rowCount(QStringLiteral("tblTitoli")), 1);
    QCOMPARE(rowCount(QStringLiteral("tblClassi")), 1);
}

void tst_PrintWriters::emptyFirstValueIsRefused_data()
{
    QTest::addColumn<QVariantList>("values");
    // Null, empty and blank first values are all refused; the last row has no first value at all.
    QTest::newRow("null first value") << QVariantList{QVariant(), 1, QStringLiteral("Sig.")};
    QTest::newRow("empty text") << QVariantList{QString(), 1, QStringLiteral("Sig.")};
    QTest::newRow("blank text") << QVariantList{QStringLiteral("  "), 1, QStringLiteral("Sig.")};
    QTest::newRow("no values") << QVariantList{};
}

void tst_PrintWriters::emptyFirstValueIsRefused()
{
    QFETCH(QVariantList, values);
    QVERIFY(mdlPrint::fnStoreTitolo(true, {1, 1, QStringLiteral("Dott.")}));
    // A refused append leaves the existing row alone.
    QVERIFY(!mdlPrint::fnStoreTitolo(false, values));
    QCOMPARE(rowCount(QStringLiteral("tblTitoli")), 1);
    // With reset the old printout is gone even though the new record is refused: a print of
    // an empty selection never shows the previous one.
    QVERIFY(!mdlPrint::fnStoreTitolo(true, values));
    QCOMPARE(rowCount(QStringLiteral("tblTitoli")), 0);
    // The next record is written as usual: the print goes on without the refused one.
    QVERIFY(mdlPrint::fnStoreTitolo(false, {2, 2, QStringLiteral("Avv.")}));
    QCOMPARE(rowCount(QStringLiteral("tblTitoli")), 1);
}

void tst_PrintWriters::textsAreStoredInTheFieldType_data()
{
    QTest::addColumn<QVariant>("slotValue");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("amount as shown")
        << QVariant(QStringLiteral("1.234,50")) << "Debe" << QVariant(1234.5);
    QTest::newRow("amount as number") << QVariant(12.25) << "Debe" << QVariant(12.25);
    QTest::newRow("text that is no number")
        << QVariant(QStringLiteral("abc")) << "Debe" << QVariant(0.0);
    QTest::newRow("date as shown") << QVariant(QStringLiteral("31/12/2004")) << "Fecha"
                                   << QVariant(QStringLiteral("2004-12-31"));
    QTest::newRow("date value") << QVariant(QDate(2004, 2, 29)) << "Fecha"
                                << QVariant(QStringLiteral("2004-02-29"));
    QTest::newRow("no date") << QVariant() << "Fecha" << QVariant();
    QTest::newRow("impossible date")
        << QVariant(QStringLiteral("31/02/2004")) << "Fecha" << QVariant();
    QTest::newRow("missing text") << QVariant() << "Notas" << QVariant(QString());
    QTest::newRow("text kept as it is") << QVariant(QStringLiteral(" Dell'Orto ")) << "Notas"
                                        << QVariant(QStringLiteral(" Dell'Orto "));
}

void tst_PrintWriters::textsAreStoredInTheFieldType()
{
    QFETCH(QVariant, slotValue);
    QFETCH(QString, field);
    QFETCH(QVariant, stored);
    const QStringList fields = {QStringLiteral("ID"),          QStringLiteral("Codigo"),
                                QStringLiteral("Fecha"),       QStringLiteral("Datos"),
                                QStringLiteral("Camarero"),    QStringLiteral("FormaDePago"),
                                QStringLiteral("Descripcion"), QStringLiteral("Debe"),
                                QStringLiteral("Haber"),       QStringLiteral("Notas")};
    // Ten slots matching the field list, all null except ID 1 and the one field under test.
    QVariantList values(fields.size());
    values[0] = 1;
    values[fields.indexOf(field)] = slotValue;
    QVERIFY(mdlPrint::fnStoreMovimento(true, values));
    const QVariant value =
        printValue(QStringLiteral("SELECT %1 FROM tblMovimentiCassa").arg(field));
    // The comparison follows the expected value's kind: null, a number compared as double, or
    // text.
    if (stored.isNull())
        QVERIFY(value.isNull());
    else if (stored.metaType().id() == QMetaType::Double)
        QCOMPARE(value.toDouble(), stored.toDouble());
    else
        QCOMPARE(value.toString(), stored.toString());
}

void tst_PrintWriters::registryCardOfTwentyFiveValues()
{
    // id, id, internal code, title, category, surname, name, address, town, postal code,
    // province, region, phone, fax, mobile, e-mail, web, sex, birth date, birth place, fiscal
    // code, VAT number, chamber of commerce, VAT register, notes.
    QVariantList card = {9, 9};
    for (const char *text :
         {"A9", "Sig.", "Clienti", "Rossi", "Mario", "Via Roma 1", "Bologna", "40121", "BO",
          "EMILIA", "051 1", "051 2", "347 3", "m@r.it", "www.r.it", "M"})
        card << QString::fromLatin1(text);
    card << QDate(1970, 1, 1);
    for (const char *text :
         {"Bologna", "RSSMRA70A01A944Z", "IT123", "CCIAA-55", "REG-9", "Cliente abituale"})
        card << QString::fromLatin1(text);
    // 2 IDs + 16 texts + birth date + 6 texts = 25.
    QCOMPARE(card.size(), 25);
    QVERIFY(mdlPrint::fnStoreAnagrafica(true, card));
    QSqlQuery row =
        printQuery(QStringLiteral("SELECT CIF, RegistroIVA, Notas FROM tblAnagrafiche"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), QStringLiteral("IT123"));
    QCOMPARE(row.value(1).toString(), QStringLiteral("REG-9"));
    QCOMPARE(row.value(2).toString(), QStringLiteral("Cliente abituale"));

    // The print table's own 24 values go straight into its fields.
    card.removeAt(22);
    // Removing index 22 drops the chamber-of-commerce value, so "REG-9" now sits at index 22. It
    // still lands in RegistroIVA, which shows the writer maps 24 and 25 values differently.
    QVERIFY(mdlPrint::fnStoreAnagrafica(true, card));
    QCOMPARE(printValue(QStringLiteral("SELECT RegistroIVA FROM tblAnagrafiche")).toString(),
             QStringLiteral("REG-9"));
}

void tst_PrintWriters::headerCopiesTheCompany()
{
    // A reset header with no page count gives ID 1 and nPagine 1.
    QVERIFY(mdlPrint::fnStoreAzienda(true));
    QCOMPARE(rowCount(QStringLiteral("tblAzienda")), 1);
    QSqlQuery header = printQuery(QStringLiteral(
        "SELECT ID, ApellidosRS, Ciudad, CP, EMail, CIF, RegistroIVA, AppTitle, nPagine "
        "FROM tblAzienda"));
    QVERIFY(header.next());
    QCOMPARE(header.value(0).toInt(), 1);
    QCOMPARE(header.value(1).toString(), PrintFixture::CompanyName);
    QCOMPARE(header.value(2).toString(), QStringLiteral("Bologna"));
    QCOMPARE(header.value(3).toString(), QStringLiteral("40121"));
    QCOMPARE(header.value(4).toString(), QStringLiteral("info@trattoriaormella.it"));
    QCOMPARE(header.value(5).toString(), QStringLiteral("IT01234567890"));
    QCOMPARE(header.value(6).toString(), QStringLiteral("42"));
    QCOMPARE(header.value(7).toString(), QStringLiteral("Ormella 3"));
    QCOMPARE(header.value(8).toInt(), 1);
    // A second header replaces the first.
    QVERIFY(mdlPrint::fnStoreAzienda(true));
    QCOMPARE(rowCount(QStringLiteral("tblAzienda")), 1);
}

void tst_PrintWriters::missingContactsBecomeOneBlank_data()
{
    QTest::addColumn<QString>("companyField");
    QTest::addColumn<QString>("headerField");
    QTest::newRow("e-mail") << "sEMail"
                            << "EMail";
    QTest::newRow("web site") << "sSitoWeb"
                              << "SitioWeb";
    QTest::newRow("fiscal code") << "sCodiceFiscale"
                                 << "NIF";
    QTest::newRow("VAT number") << "sPartitaIVA"
                                << "CIF";
}

void tst_PrintWriters::missingContactsBecomeOneBlank()
{
    QFETCH(QString, companyField);
    QFETCH(QString, headerField);
    // An empty string and a null in the company field both end up as a single space in the header.
    for (const QVariant &missing : {QVariant(QString()), QVariant()}) {
        m_db.exec(QStringLiteral("UPDATE tblAzienda SET %1 = ?").arg(companyField), {missing});
        QVERIFY(mdlPrint::fnStoreAzienda(true));
        QCOMPARE(
            printValue(QStringLiteral("SELECT %1 FROM tblAzienda").arg(headerField)).toString(),
            QStringLiteral(" "));
    }
    // Other empty fields stay empty.
    m_db.exec(QStringLiteral("UPDATE tblAzienda SET sTelefono = ''"));
    QVERIFY(mdlPrint::fnStoreAzienda(true));
    // Telefono is not one of those fields, so its empty text is copied as it is.
    QCOMPARE(printValue(QStringLiteral("SELECT Telefono FROM tblAzienda")).toString(), QString());
}

void tst_PrintWriters::headerParameters()
{
    mdlPrint::PrintHeader header;
    // Indexes are 0-based, so numbers[5] lands in numField6 and dates[3] in dtField4.
    header.numbers[0] = 1234.5;
    header.numbers[5] = -3;
    header.texts[1] = QStringLiteral("Menù del giorno");
    header.dates[0] = QDate(2024, 3, 1);
    header.dates[2] = QVariant();
    header.dates[3] = QStringLiteral("15/08/2024");
    // Passes the header parameters with a page count of 3, read back from nPagine.
    QVERIFY(mdlPrint::fnStoreAzienda(true, header, 3));
    QSqlQuery row = printQuery(QStringLiteral(
        "SELECT numField1, numField6, strField2, dtField1, dtField2, dtField3, dtField4, nPagine "
        "FROM tblAzienda"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toDouble(), 1234.5);
    QCOMPARE(row.value(1).toDouble(), -3.0);
    QCOMPARE(row.value(2).toString(), QStringLiteral("Menù del giorno"));
    QCOMPARE(row.value(3).toString(), QStringLiteral("2024-03-01"));
    // A date given as 1 stands for today.
    QCOMPARE(row.value(4).toString(), QDate::currentDate().toString(Qt::ISODate));
    QVERIFY(row.value(5).isNull());
    QCOMPARE(row.value(6).toString(), QStringLiteral("2024-08-15"));
    QCOMPARE(row.value(7).toInt(), 3);
}

void tst_PrintWriters::updateKeepsParametersAndSetsPageCount()
{
    mdlPrint::PrintHeader header;
    header.numbers[0] = 99;
    // Stores a header with numField1 = 99, then changes the company's town in the main database.
    QVERIFY(mdlPrint::fnStoreAzienda(true, header, 1));
    m_db.exec(QStringLiteral("UPDATE tblAzienda SET sCitta = 'Modena'"));
    // Without reset, the existing header keeps its parameters, takes the company fields afresh
    // (town Modena) and gets the new page count, still as one row.
    QVERIFY(mdlPrint::fnStoreAzienda(false, {}, 42));
    QSqlQuery row = printQuery(QStringLiteral("SELECT numField1, Ciudad, nPagine FROM tblAzienda"));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toDouble(), 99.0);
    QCOMPARE(row.value(1).toString(), QStringLiteral("Modena"));
    QCOMPARE(row.value(2).toInt(), 42);
    QCOMPARE(rowCount(QStringLiteral("tblAzienda")), 1);

    // Without a header to update a whole one is written.
    printQuery(QStringLiteral("DELETE FROM tblAzienda"));
    // The same call on an empty table writes a complete header with page count 5.
    QVERIFY(mdlPrint::fnStoreAzienda(false, {}, 5));
    QCOMPARE(printValue(QStringLiteral("SELECT nPagine FROM tblAzienda")).toInt(), 5);
}

void tst_PrintWriters::holderCode_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("internalCode");
    QTest::addColumn<QString>("code");
    // The code is "id - internal code", or just the id when the internal code is empty or only
    // spaces.
    QTest::newRow("with internal code") << qint64(7) << "A12"
                                        << "7 - A12";
    QTest::newRow("without internal code") << qint64(7) << ""
                                           << "7";
    QTest::newRow("blank internal code") << qint64(7) << "   "
                                         << "7";
}

void tst_PrintWriters::holderCode()
{
    QFETCH(qint64, id);
    QFETCH(QString, internalCode);
    QFETCH(QString, code);
    QCOMPARE(mdlPrint::fnHolderCode(id, internalCode), code);
}

void tst_PrintWriters::savedDocumentLinesHaveIdZero()
{
    // Holder 7 has an internal code, so the document's holder code becomes "7 - A12" as in
    // holderCode.
    m_db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCodiceInterno, "
                             "IDCategoria, sCognomeRS, sNome, sCitta) "
                             "VALUES (7, 'A12', 1, 'Rossi', 'Mario', 'Bologna')"));
    m_db.exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                             "IDTipoDocumento, lNumero, dtData, IDIntestatario, IDTipoPagamento, "
                             "dTotaleRighe, dTotaleIVA, dSconto, dImportoDovuto, sNote) "
                             "VALUES (3, 1, 128, '2024-06-02', 7, 1, 100, 10, 0, 110, 'Grazie')"));
    // The first line refers to unit and VAT rows that exist; the second refers to ids 999, which
    // have none.
    m_db.exec(QStringLiteral("INSERT INTO tblRighe (IDRiga, IDDocumentoFiscale, sCodiceInterno, "
                             "sDescrizione, dPrezzo, dQuantita, dTotale, IDUnitaDiMisura, "
                             "IDAliquotaIVA) VALUES (1, 3, 'V7', 'Lasagne', 12, 2, 24, 2, 2), "
                             "(2, 3, '', 'Riga libera', 86, 1, 86, 999, 999)"));
    // Copies saved document 3 and its lines into the print tables.
    QVERIFY(mdlPrint::fnStoreSavedDocument(3));

    QSqlQuery document = printQuery(QStringLiteral(
        "SELECT ID, TipoDeDocumento, Numero, Fecha, ImporteAPagar, CodigoTitular, ApellidosRS, "
        "Notas FROM tblDocumentiFiscali"));
    QVERIFY(document.next());
    QCOMPARE(document.value(0).toInt(), 3);
    // Document type 1 is stored as its name, not its id.
    QCOMPARE(document.value(1).toString(), QStringLiteral("Fattura"));
    QCOMPARE(document.value(2).toInt(), 128);
    QCOMPARE(document.value(3).toString(), QStringLiteral("2024-06-02"));
    QCOMPARE(document.value(4).toDouble(), 110.0);
    QCOMPARE(document.value(5).toString(), QStringLiteral("7 - A12"));
    QCOMPARE(document.value(6).toString(), QStringLiteral("Rossi"));
    QCOMPARE(document.value(7).toString(), QStringLiteral("Grazie"));

    QSqlQuery lines = printQuery(QStringLiteral(
        "SELECT ID, Codigo, Descripcion, UnidadDeMedida, TipoIVA, Precio, Cantidad, Total "
        "FROM tblVociDiMenu ORDER BY rowid"));
    QVERIFY(lines.next());
    // Every copied line is stored with ID 0.
    QCOMPARE(lines.value(0).toInt(), 0);
    QCOMPARE(lines.value(1).toInt(), 0);
    QCOMPARE(lines.value(2).toString(), QStringLiteral("Lasagne"));
    // Unit and rate are stored as looked-up text and rate value, not as the ids kept in tblRighe.
    QCOMPARE(lines.value(3).toString(), QStringLiteral("PO"));
    QCOMPARE(lines.value(4).toDouble(), 10.0);
    QCOMPARE(lines.value(5).toDouble(), 12.0);
    QCOMPARE(lines.value(6).toDouble(), 2.0);
    QCOMPARE(lines.value(7).toDouble(), 24.0);
    QVERIFY(lines.next());
    QCOMPARE(lines.value(0).toInt(), 0);
    // Unit and rate that do not exist: empty text and 0.
    QCOMPARE(lines.value(3).toString(), QString());
    QCOMPARE(lines.value(4).toDouble(), 0.0);
    QVERIFY(!lines.next());

    // An id with no saved document is refused.
    QVERIFY(!mdlPrint::fnStoreSavedDocument(404));
}

void tst_PrintWriters::missingPrintDatabaseFailsQuietly()
{
    const QString path = AppState::instance().printDatabasePath;
    // Closes the print connection first so its file can be removed.
    mdlPrint::fnClosePrintDatabase();
    QVERIFY(QFile::remove(path));
    // With the file gone, both the header writer and the record writers report failure.
    QVERIFY(!mdlPrint::fnStoreAzienda(true));
    QVERIFY(!mdlPrint::fnStoreTitolo(true, {1, 1, QStringLiteral("Sig.")}));
    // Opening must not have created an empty file in its place.
    QVERIFY(!QFile::exists(path));
    QString error;
    // Rebuilding the file with the database builder lets the writers open it and write again.
    QVERIFY(mdlDatabaseBuilder::fnCreatePrintDatabase(path, &error));
    QVERIFY(mdlPrint::fnStoreTitolo(true, {1, 1, QStringLiteral("Sig.")}));
}

QTEST_MAIN(tst_PrintWriters)
#include "tst_printwriters.moc"
