/*
 * Tests the electronic invoice export against a fresh database and a temporary folder for each
 * test. init fills in the issuing company and five buyers, and save() stores invoices through
 * mdlDocumenti::fnSave, numbered 1, 2 and so on. fnExport writes the XML file. validate() checks
 * it with xmllint against the schema folder, and readFile() parses it into amounts so the test can
 * redo the sums. Other tests check refusals and the invoice progressive, run the built program
 * with --export-invoices, and drive the frmEsportaFatture dialog while a RecordingPresenter
 * collects its message boxes.
 */
#include "billing/documentservice.h"
#include "billing/frmesportafatture.h"
#include "billing/invoicexml.h"
#include "billing/mdlfatturaelettronica.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <memory>

using mdlDocumenti::Line;
using mdlFatturaElettronica::Problem;

namespace {

// VAT keys of the rates that come with the database.
constexpr qint64 Rate22 = 1;
constexpr qint64 Rate10 = 2;
constexpr qint64 Rate4 = 4;
constexpr qint64 Exempt = 5; // 0 %, nature N4

// The buyers of the fixture.
constexpr qint64 Firm = 5;           // VAT number and recipient code
constexpr qint64 FirmWithPec = 6;    // VAT number and certified mail only
constexpr qint64 Foreign = 7;        // a German firm
constexpr qint64 Administration = 8; // a town hall: a recipient code of six characters
constexpr qint64 Person = 9;         // a private person: tax code only

// A row at a unit price with VAT in cents and a quantity in thousandths.
Line row(qint64 priceCents, qint64 thousandths, qint64 vat, const char *description = "Pranzo")
{
    // Item, total and order keep their defaults. The save works out the total from price and
    // quantity.
    return {.description = QString::fromUtf8(description),
            .price = Money::fromCents(priceCents),
            .quantity = Quantity::fromThousandths(thousandths),
            .unit = 1,
            .vat = vat};
}

// An amount of the file in hundred-millionths of a euro ("-12.5" gives -1250000000).
qint64 units8(const QString &text)
{
    // Trace of "-12.5": the sign is removed, the parts are "12" and "5", and the fraction is
    // padded to "50000000". 12 × 100 000 000 + 50 000 000 is then negated. A text with no dot
    // gives an empty fraction, padded to zero.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringList parts = text.mid(negative ? 1 : 0).split(QLatin1Char('.'));
    const qint64 whole = parts.value(0).toLongLong();
    const qint64 fraction = parts.value(1).leftJustified(8, QLatin1Char('0')).toLongLong();
    const qint64 value = whole * 100'000'000 + fraction;
    return negative ? -value : value;
}

// Integer division by 1 000 000 drops everything past the cent, rounding toward zero: "12.345"
// gives 1234.
qint64 cents(const QString &text)
{
    return units8(text) / 1'000'000;
}

// What the exchange system reads of a file.
struct ReadInvoice
{
    // Amounts of a line in hundred-millionths of a euro, as units8 returns them.
    struct LineRead
    {
        qint64 unitPrice8 = 0;
        qint64 quantity8 = 100'000'000; // 1 when absent
        qint64 total8 = 0;
        QString rate, nature;
    };
    // Amounts of a summary in cents, as cents() returns them.
    struct SummaryRead
    {
        QString rate, nature;
        qint64 rounding = 0, taxable = 0, vat = 0;
    };
    QHash<QString, QString> single; // the first text of every element by its name
    QList<LineRead> lines;
    QList<SummaryRead> summaries;
};

// Keeps a stack of the open element names. Each DettaglioLinee or DatiRiepilogo start appends a
// new record, and text whose parent is one of them fills that last record. A file that cannot be
// opened yields an empty read.
ReadInvoice readFile(const QString &path)
{
    QFile file(path);
    ReadInvoice read;
    if (!file.open(QIODevice::ReadOnly))
        return read;
    QXmlStreamReader xml(&file);
    QStringList open; // the elements around the text read
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            open << xml.name().toString();
            if (open.last() == QLatin1String("DettaglioLinee"))
                read.lines.append(ReadInvoice::LineRead{});
            else if (open.last() == QLatin1String("DatiRiepilogo"))
                read.summaries.append(ReadInvoice::SummaryRead{});
        } else if (xml.isEndElement()) {
            // Each end tag pops its name, so the stack always ends with the innermost element.
            open.removeLast();
        } else if (xml.isCharacters() && !xml.isWhitespace() && open.size() >= 2) {
            const QString name = open.last();
            const QString parent = open.at(open.size() - 2);
            const QString text = xml.text().toString();
            // Only the first text of a name is kept, so names that repeat, such as AliquotaIVA,
            // keep the value of the first occurrence.
            if (!read.single.contains(name))
                read.single.insert(name, text);
            if (parent == QLatin1String("DettaglioLinee")) {
                // The parent's start tag has already appended this record, so last() is never
                // taken on an empty list.
                ReadInvoice::LineRead &line = read.lines.last();
                if (name == QLatin1String("PrezzoUnitario"))
                    line.unitPrice8 = units8(text);
                else if (name == QLatin1String("Quantita"))
                    line.quantity8 = units8(text);
                else if (name == QLatin1String("PrezzoTotale"))
                    line.total8 = units8(text);
                else if (name == QLatin1String("AliquotaIVA"))
                    line.rate = text;
                else if (name == QLatin1String("Natura"))
                    line.nature = text;
            } else if (parent == QLatin1String("DatiRiepilogo")) {
                ReadInvoice::SummaryRead &summary = read.summaries.last();
                if (name == QLatin1String("AliquotaIVA"))
                    summary.rate = text;
                else if (name == QLatin1String("Natura"))
                    summary.nature = text;
                else if (name == QLatin1String("Arrotondamento"))
                    summary.rounding = cents(text);
                else if (name == QLatin1String("ImponibileImporto"))
                    summary.taxable = cents(text);
                else if (name == QLatin1String("Imposta"))
                    summary.vat = cents(text);
            }
        }
    }
    return read;
}

} // namespace

// The electronic invoices: every file valid against the official schema, its arithmetic as the
// exchange system checks it and in agreement with the document stored, the refusal of missing
// or malformed data with nothing written, the progressive kept by an invoice and never given
// twice, and the command line of the accountant's scripts.
class tst_FatturaElettronica : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }
    void schemaAcceptsTheOfficialSample();
    void exportedFileIsValidAndAddsUp_data();
    void exportedFileIsValidAndAddsUp();
    void missingOrMalformedDataWritesNothing_data();
    void missingOrMalformedDataWritesNothing();
    void exportedAgainKeepsItsProgressive();
    void commandLineNamesFilesAndRefusals();
    void periodDialogTellsWhatWasWritten();

private:
    // A definitive invoice saved through the documents' service; its key.
    qint64 save(qint64 holder, const QList<Line> &lines, qint64 discountCents = 0,
                qint64 type = mdlFixedRows::DocumentoFattura, bool definitive = true);
    // Returns an empty string when xmllint accepts the file. Otherwise it returns xmllint's error
    // text or a timeout message.
    QString validate(const QString &path) const;
    QString folder() const { return m_files->path(); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_files;
    // Each save takes the next number, restarting at 1 in every test.
    qint64 m_number = 0;
};

void tst_FatturaElettronica::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Exported files go in this temporary folder, which is removed with it after each test.
    m_files = std::make_unique<QTemporaryDir>();
    m_number = 0;
    // The issuer's VAT number is the one that appears in every file name checked below.
    QVERIFY(m_db->exec(QStringLiteral(
        "UPDATE tblAzienda SET sCognomeRS = 'Trattoria Ormella', sIndirizzo = 'Via Roma 1', "
        "sCap = '20121', sCitta = 'Milano', sProvincia = 'MI', sPartitaIVA = '01234567897', "
        "sCodiceFiscale = '01234567897', sRegimeFiscale = 'RF01', sREAUfficio = 'MI', "
        "sREANumero = '1234567'")));
    // Twelve placeholders: the key, then eleven texts in the listed column order, from sCognomeRS
    // to sPEC.
    const QString insert = QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, sNome, sIndirizzo, "
        "sCap, sCitta, sProvincia, sPaese, sPartitaIVA, sCodiceFiscale, sCodiceDestinatario, sPEC) "
        "VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Empty texts are stored as empty strings, not NULL. The export tests rely on fields that are
    // blank this way.
    const QList<std::pair<qint64, QList<const char *>>> people = {
        {Firm,
         {"Studio Bianchi S.r.l.", "", "Corso Italia 10", "20122", "Milano", "MI", "IT",
          "12345678903", "", "ABC1234", ""}},
        {FirmWithPec,
         {"Verdi Costruzioni S.p.A.", "", "Via Dante 3", "10121", "Torino", "TO", "IT",
          "IT09876543217", "", "", "verdi@pec.verdi.it"}},
        {Foreign,
         {"Müller Maschinenbau GmbH", "", "Hauptstraße 5", "10115", "Berlin", "", "DE",
          "DE123456789", "", "", ""}},
        {Administration,
         {"Comune di Ormella", "", "Piazza Municipio 1", "20010", "Ormella", "MI", "IT", "",
          "80001234568", "UFABCD", ""}},
        {Person,
         {"Rossi", "Mario", "Via Verdi 7", "00184", "Roma", "RM", "IT", "", "RSSMRA80A01H501U", "",
          ""}},
    };
    for (const auto &[key, texts] : people) {
        QVariantList values = {key};
        for (const char *text : texts)
            values << QString::fromUtf8(text);
        QVERIFY(m_db->exec(insert, values));
    }
}

// The number is incremented before use, so the first save gets 1. The date is 14/03/2026 and the
// payment is cash. On a refusal the key is not a positive one, which is why the tests check it is
// greater than 0.
qint64 tst_FatturaElettronica::save(qint64 holder, const QList<Line> &lines, qint64 discountCents,
                                    qint64 type, bool definitive)
{
    const mdlDocumenti::SaveResult saved =
        mdlDocumenti::fnSave({.type = type,
                              .number = ++m_number,
                              .date = QDate(2026, 3, 14),
                              .holder = holder,
                              .payment = mdlFixedRows::PagamentoContanti,
                              .discount = Money::fromCents(discountCents),
                              .definitive = definitive},
                             lines);
    return saved.key;
}

QString tst_FatturaElettronica::validate(const QString &path) const
{
    const QString schemas = QStringLiteral(FATTURAPA_SCHEMA_DIR);
    QProcess xmllint;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // libxml2 reads XML_CATALOG_FILES. Together with --nonet, this makes the schema's imports
    // resolve from the local folder and never from the network.
    environment.insert(QStringLiteral("XML_CATALOG_FILES"),
                       schemas + QStringLiteral("/catalog.xml"));
    xmllint.setProcessEnvironment(environment);
    xmllint.start(QStringLiteral("xmllint"),
                  {QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--schema"),
                   schemas + QStringLiteral("/Schema_del_file_xml_FatturaPA_v1.2.2.xsd"), path});
    if (!xmllint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    // A crash or a non-zero exit both count as a failure.
    if (xmllint.exitStatus() == QProcess::NormalExit && xmllint.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(xmllint.readAllStandardError());
}

void tst_FatturaElettronica::schemaAcceptsTheOfficialSample()
{
    // The validation itself works offline, on a file known to be good, and refuses a bad one.
    QCOMPARE(
        validate(QStringLiteral(FATTURAPA_SCHEMA_DIR) + QStringLiteral("/IT01234567890_FPR03.xml")),
        QString());
    // A root element with nothing in it, which the schema must refuse. This shows the validation
    // can fail at all.
    QFile bad(folder() + QStringLiteral("/bad.xml"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<p:FatturaElettronica versione=\"FPR12\" "
              "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"/>");
    bad.close();
    QVERIFY(!validate(bad.fileName()).isEmpty());
}

void tst_FatturaElettronica::exportedFileIsValidAndAddsUp_data()
{
    QTest::addColumn<qint64>("holder");
    QTest::addColumn<QList<Line>>("lines");
    QTest::addColumn<qint64>("discountCents");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("pec");
    QTest::addColumn<int>("roundedSummaries"); // summaries declaring an Arrotondamento

    // 15,00 × 2 at 10 %. One summary, with no rounding.
    QTest::newRow("one rate") << Firm << QList<Line>{row(1500, 2000, Rate10)} << 0LL << "FPR12"
                              << "ABC1234"
                              << "" << 0;
    // Four rows at three rates with a 3,50 discount. Exactly one of the rate summaries must
    // declare a rounding.
    QTest::newRow("4, 10 and 22 % with a discount")
        << Firm
        << QList<Line>{row(1220, 3000, Rate22, "Vino rosso"), row(850, 2000, Rate10),
                       row(210, 1000, Rate4, "Pane"), row(399, 1500, Rate22, "Caffè")}
        << 350LL << "FPR12"
        << "ABC1234"
        << "" << 1;
    // The exempt row must carry its nature both in the line and in its own summary.
    QTest::newRow("a 0 % row with its nature")
        << Firm << QList<Line>{row(2500, 1000, Rate10), row(300, 1000, Exempt, "Servizio esente")}
        << 0LL << "FPR12"
        << "ABC1234"
        << "" << 0;
    // With no recipient code, the file uses seven zeros and names the certified mail.
    QTest::newRow("certified mail only")
        << FirmWithPec << QList<Line>{row(4200, 1000, Rate10)} << 0LL << "FPR12"
        << "0000000"
        << "verdi@pec.verdi.it" << 0;
    // A buyer abroad gets seven X characters as the recipient code.
    QTest::newRow("a buyer abroad")
        << Foreign << QList<Line>{row(9900, 1000, Rate22)} << 0LL << "FPR12"
        << "XXXXXXX"
        << "" << 0;
    // A public administration switches the format to FPA12 and keeps its six-character code.
    QTest::newRow("a public administration")
        << Administration << QList<Line>{row(1100, 12000, Rate10)} << 0LL << "FPA12"
        << "UFABCD"
        << "" << 0;
    // A private person with no certified mail gets seven zeros and an empty PEC.
    QTest::newRow("a private person")
        << Person << QList<Line>{row(3500, 2000, Rate10)} << 0LL << "FPR12"
        << "0000000"
        << "" << 0;
    // 0,13 at 4 % is 0,125 without VAT: each line rounds its half to 0,12, the rate's 0,26 gives
    // exactly 0,25.
    QTest::newRow("halves of a cent")
        << Firm << QList<Line>{row(13, 1000, Rate4), row(13, 1000, Rate4)} << 0LL << "FPR12"
        << "ABC1234"
        << "" << 1;
    // Ten rows of 1,00 at 10 % are 0,91 each, 9,10 together; the rate's 10,00 gives 9,09.
    QList<Line> ten;
    for (int i = 0; i < 10; ++i)
        ten << row(100, 1000, Rate10, "Acqua");
    QTest::newRow("ten lines rounded up") << Firm << ten << 0LL << "FPR12"
                                          << "ABC1234"
                                          << "" << 1;
    // 33,33 × 1,25 = 41,6625 and 7,00 × 3 = 21,00. Neither summary needs a rounding.
    QTest::newRow("a fraction of a kilogram")
        << Firm << QList<Line>{row(3333, 1250, Rate22, "Bistecca al kg"), row(700, 3000, Rate10)}
        << 0LL << "FPR12"
        << "ABC1234"
        << "" << 0;
}

void tst_FatturaElettronica::exportedFileIsValidAndAddsUp()
{
    QFETCH(qint64, holder);
    QFETCH(QList<Line>, lines);
    QFETCH(qint64, discountCents);
    QFETCH(QString, format);
    QFETCH(QString, recipient);
    QFETCH(QString, pec);
    QFETCH(int, roundedSummaries);

    // Each row saves one invoice in a fresh database, so its file always takes progressive 00001.
    const qint64 document = save(holder, lines, discountCents);
    QVERIFY(document > 0);
    const mdlFatturaElettronica::ExportResult result =
        mdlFatturaElettronica::fnExport(document, folder());
    // When the export fails, the message lists its problems in words.
    QVERIFY2(result.exported(), qPrintable(mdlFatturaElettronica::fnProblemsText(result.problems)));
    QCOMPARE(result.fileName, QStringLiteral("IT01234567897_00001.xml"));
    const QString path = QDir(folder()).filePath(result.fileName);
    QCOMPARE(validate(path), QString());

    const ReadInvoice read = readFile(path);
    QCOMPARE(read.single.value(QStringLiteral("FormatoTrasmissione")), format);
    QCOMPARE(read.single.value(QStringLiteral("CodiceDestinatario")), recipient);
    QCOMPARE(read.single.value(QStringLiteral("PECDestinatario")), pec);
    // Each saved row becomes exactly one DettaglioLinee.
    QCOMPARE(read.lines.size(), lines.size());

    // Lines: the total is the unit price times the quantity, within a cent.
    QHash<QString, qint64> linesOfRate;
    for (const ReadInvoice::LineRead &line : read.lines) {
        // Unit price times quantity, both in 1e-8 units, divided by 1e8 to stay in 1e-8 units. 1
        // 000 000 of them is one cent.
        const double product = double(line.unitPrice8) * double(line.quantity8) / 1e8;
        QVERIFY2(std::fabs(product - double(line.total8)) <= 1'000'000,
                 qPrintable(QString::number(line.total8)));
        // Line totals are cut to cents and grouped by rate plus nature, so a 0 % line is grouped
        // under its nature.
        linesOfRate[line.rate + line.nature] += line.total8 / 1'000'000;
    }
    // Summaries: the taxable amount is its lines' totals plus the declared rounding, to the
    // cent; the VAT is the taxable amount times the rate, within a cent.
    qint64 taxable = 0, vat = 0;
    int rounded = 0;
    for (const ReadInvoice::SummaryRead &summary : read.summaries) {
        // Rounding is the only allowed gap between a summary and its lines, as in the ten rows:
        // 9,10 of lines + (−0,01) = 9,09.
        QCOMPARE(summary.taxable,
                 linesOfRate.value(summary.rate + summary.nature) + summary.rounding);
        const double rate = summary.rate.toDouble();
        // Both sides are in cents, so 1.0 is a tolerance of one cent.
        QVERIFY(std::fabs(double(summary.taxable) * rate / 100.0 - double(summary.vat)) <= 1.0);
        // A 0 % summary without its nature is a failure.
        if (rate == 0)
            QVERIFY(!summary.nature.isEmpty());
        rounded += summary.rounding != 0;
        taxable += summary.taxable;
        vat += summary.vat;
    }
    QCOMPARE(rounded, roundedSummaries);
    // The total: taxable amounts and VAT less the discount, as paid; and as stored.
    const qint64 total = cents(read.single.value(QStringLiteral("ImportoTotaleDocumento")));
    // The discount comes off the total once, after the VAT, not off any single rate.
    QCOMPARE(total, taxable + vat - discountCents);
    QCOMPARE(cents(read.single.value(QStringLiteral("ImportoPagamento"))), total);
    // The same three amounts as stored by the save, read back by the document's key.
    const QVariantList stored = {
        m_db->scalar(QStringLiteral("SELECT dTotaleRighe FROM tblDocumentiFiscali WHERE "
                                    "IDDocumentoFiscale = ?"),
                     {document}),
        m_db->scalar(QStringLiteral("SELECT dTotaleIVA FROM tblDocumentiFiscali WHERE "
                                    "IDDocumentoFiscale = ?"),
                     {document}),
        m_db->scalar(QStringLiteral("SELECT dImportoDovuto FROM tblDocumentiFiscali WHERE "
                                    "IDDocumentoFiscale = ?"),
                     {document})};
    QCOMPARE(Money::fromStored(stored.at(0)).cents(), taxable);
    QCOMPARE(Money::fromStored(stored.at(1)).cents(), vat);
    QCOMPARE(Money::fromStored(stored.at(2)).cents(), total);
}

void tst_FatturaElettronica::missingOrMalformedDataWritesNothing_data()
{
    QTest::addColumn<QStringList>("statements"); // run before the export
    QTest::addColumn<qint64>("holder");
    QTest::addColumn<qint64>("vat");
    QTest::addColumn<QStringList>("problems");

    // Changes buyer 5, the Firm used by most rows.
    const QString person = QStringLiteral("UPDATE tblAnagrafiche SET %1 WHERE IDAnagrafica = 5");
    // A VAT number that differs from the valid Firm one only in its check digit.
    QTest::newRow("a VAT number whose check digit is wrong")
        << QStringList{person.arg(QStringLiteral("sPartitaIVA = '12345678901'"))} << Firm << Rate10
        << QStringList{QStringLiteral("Intestatario Partita IVA")};
    QTest::newRow("neither recipient code nor certified mail")
        << QStringList{person.arg(QStringLiteral("sCodiceDestinatario = ''"))} << Firm << Rate10
        << QStringList{QStringLiteral("Intestatario Destinatario")};
    // Every fault at once: the problem keys must come back all together and in exactly this order,
    // the issuer's first, then the buyer's, the rate's and the payment's.
    QTest::newRow("every fault at once")
        << QStringList{person.arg(
                           QStringLiteral("sPartitaIVA = '', sCodiceFiscale = 'RSSMRA80A01H501X', "
                                          "sCodiceDestinatario = 'AB', sPEC = 'nowhere', "
                                          "sCap = '', sProvincia = 'Milano'")),
                       QStringLiteral("UPDATE tblAzienda SET sRegimeFiscale = '', sREANumero = ''"),
                       QStringLiteral("UPDATE tblAliquoteIVA SET sNatura = '' WHERE "
                                      "IDAliquotaIVA = 5"),
                       QStringLiteral("UPDATE tblTipiPagamento SET sModalitaPagamento = '' WHERE "
                                      "IDTipoPagamento = 1")}
        << Firm << Exempt
        << QStringList{QStringLiteral("Azienda Regime"),
                       QStringLiteral("Azienda REA"),
                       QStringLiteral("Intestatario Codice Fiscale"),
                       QStringLiteral("Intestatario Codice Destinatario"),
                       QStringLiteral("Intestatario PEC"),
                       QStringLiteral("Intestatario Cap"),
                       QStringLiteral("Intestatario Provincia"),
                       QStringLiteral("Natura"),
                       QStringLiteral("Modalita Pagamento")};
    QTest::newRow("a buyer abroad without VAT number")
        << QStringList{QStringLiteral("UPDATE tblAnagrafiche SET sPartitaIVA = '' WHERE "
                                      "IDAnagrafica = 7")}
        << Foreign << Rate22 << QStringList{QStringLiteral("Intestatario Partita IVA")};
    QTest::newRow("an issuer without VAT number")
        << QStringList{QStringLiteral("UPDATE tblAzienda SET sPartitaIVA = ''")} << Firm << Rate10
        << QStringList{QStringLiteral("Azienda Partita IVA")};
}

void tst_FatturaElettronica::missingOrMalformedDataWritesNothing()
{
    QFETCH(QStringList, statements);
    QFETCH(qint64, holder);
    QFETCH(qint64, vat);
    QFETCH(QStringList, problems);

    // The invoice is saved before the data is broken, so the save goes through and only the export
    // meets the faults.
    const qint64 document = save(holder, {row(1000, 1000, vat)});
    QVERIFY(document > 0);
    for (const QString &statement : std::as_const(statements))
        QVERIFY(m_db->exec(statement));
    const mdlFatturaElettronica::ExportResult result =
        mdlFatturaElettronica::fnExport(document, folder());
    QStringList keys;
    // The keys keep the order in which the export reports them, which QCOMPARE checks against the
    // data.
    for (const Problem &problem : result.problems) {
        keys << problem.key;
        // Each is named in words, not by its key.
        QVERIFY(mdlFatturaElettronica::fnProblemText(problem) != problem.key);
    }
    QCOMPARE(keys, problems);
    QVERIFY(!result.exported());
    // A refused export leaves the folder empty.
    QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());
    // Not even a progressive is taken.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT lProgressivoInvio FROM tblAzienda")).toInt(), 0);
}

void tst_FatturaElettronica::exportedAgainKeepsItsProgressive()
{
    const qint64 first = save(Firm, {row(1500, 2000, Rate10)});
    // Provisional, and numbered 2 because m_number counts every save.
    const qint64 provisional =
        save(Firm, {row(1500, 2000, Rate10)}, 0, mdlFixedRows::DocumentoFattura, false);
    // A receipt with holder 0, numbered 3.
    const qint64 receipt = save(0, {row(1500, 2000, Rate10)}, 0, mdlFixedRows::DocumentoScontrino);
    const auto exported = [this](qint64 document) {
        return mdlFatturaElettronica::fnExport(document, folder()).fileName;
    };
    QCOMPARE(exported(first), QStringLiteral("IT01234567897_00001.xml"));
    // Takes the content of the first export to compare it with a second one.
    QFile file(QDir(folder()).filePath(exported(first)));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    file.close();
    // Again: the same file, byte for byte.
    QCOMPARE(exported(first), QStringLiteral("IT01234567897_00001.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
    // Neither a provisional invoice nor a receipt is exported, nor takes a progressive.
    QCOMPARE(mdlFatturaElettronica::fnExport(provisional, folder()).problems,
             QList<Problem>{{QStringLiteral("Non Fattura")}});
    QVERIFY(!mdlFatturaElettronica::fnExport(receipt, folder()).problems.isEmpty());
    // The next invoice takes the next progressive.
    const qint64 second = save(Person, {row(900, 1000, Rate22)});
    QCOMPARE(exported(second), QStringLiteral("IT01234567897_00002.xml"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT lProgressivoInvio FROM tblAzienda")).toInt(), 2);
    // The batch of the day exports both, each under its own progressive.
    QCOMPARE(mdlFatturaElettronica::fnInvoicesOf(QDate(2026, 3, 14), QDate(2026, 3, 14)),
             (QList<qint64>{first, second}));
    // 36 × 36 + 35 = 1331 = 1·36² + 0·36 + 35, written with digits 0–9 then A–Z and padded to
    // five: "0010Z".
    QCOMPARE(InvoiceXml::fnProgressiveText(36 * 36 + 35), QStringLiteral("0010Z"));
}

void tst_FatturaElettronica::commandLineNamesFilesAndRefusals()
{
    const qint64 good = save(Firm, {row(1500, 2000, Rate10)});
    QVERIFY(good > 0);
    // The main connection is closed before each run of the child program, and m_db->exec reopens
    // it in between.
    mdlDatabase::fnCloseMainDatabase();
    const QString program = m_db->filePath(QStringLiteral("Ormella3"));
    // Copies the built executable into a file in the database's folder and makes it executable for
    // its owner.
    QVERIFY(QFile::copy(QStringLiteral(ORMELLA_EXECUTABLE), program));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const auto run = [&program](const QStringList &arguments, QString *out, QString *err) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without DISPLAY or QT_QPA_PLATFORM, the program runs with no window system available.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        // A timeout or a crash gives −1, which no expected status matches.
        if (!process.waitForFinished(30000))
            return -1;
        *out = QString::fromLocal8Bit(process.readAllStandardOutput());
        *err = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    };
    const QStringList period = {QStringLiteral("--export-invoices"), QStringLiteral("2026-03-01"),
                                QStringLiteral("2026-03-31"), QStringLiteral("--to"), folder()};
    QString out, err;
    // Status 0 and one written path on standard output, with nothing on standard error.
    QCOMPARE(run(period, &out, &err), 0);
    QCOMPARE(out.trimmed(), QDir(folder()).filePath(QStringLiteral("IT01234567897_00001.xml")));
    QCOMPARE(err, QString());

    // A second invoice to a buyer with a wrong VAT number: the good one is written again, the
    // bad one named with its reason, status 1.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAnagrafiche SET sPartitaIVA = '11111111111' "
                                      "WHERE IDAnagrafica = 6")));
    // Number 2, for buyer 6, whose VAT number was made wrong just before.
    QVERIFY(save(FirmWithPec, {row(800, 1000, Rate22)}) > 0);
    mdlDatabase::fnCloseMainDatabase();
    // Status 1 means some refused. Standard output still names the good file, rewritten under its
    // same progressive.
    QCOMPARE(run(period, &out, &err), 1);
    QCOMPARE(out.trimmed(), QDir(folder()).filePath(QStringLiteral("IT01234567897_00001.xml")));
    QVERIFY2(err.contains(QStringLiteral("Fattura n. 2 del 14/03/2026")), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("Partita I.V.A. dell'intestatario")), qPrintable(err));
    // The refused invoice leaves no file behind.
    QCOMPARE(QDir(folder()).entryList(QDir::Files).size(), 1);

    // Dates that are not dates: a usage error.
    QCOMPARE(run({QStringLiteral("--export-invoices"), QStringLiteral("2026-03-31"),
                  QStringLiteral("2026-03-01")},
                 &out, &err),
             2);
}

// The period's dialog writes the invoices of the dates typed into the folder typed, then says how
// many it wrote and names each refused one with its reasons; a date that is not one is named.
void tst_FatturaElettronica::periodDialogTellsWhatWasWritten()
{
    QVERIFY(save(Firm, {row(1500, 2000, Rate10)}) > 0);
    // Certified mail with no valid form makes buyer 6's invoice, number 2, refused.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAnagrafiche SET sPEC = 'nowhere' WHERE "
                                      "IDAnagrafica = 6")));
    QVERIFY(save(FirmWithPec, {row(800, 1000, Rate22)}) > 0);
    // The presenter collects each message box the dialog raises instead of showing it.
    RecordingPresenter presenter;
    frmEsportaFatture dialog;
    dialog.fnInit();
    // Finds the dialog's text boxes by their object names.
    const auto box = [&dialog](const char *name) {
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    // 31/02/2026 is not a real date, so fnEsporta returns false, shows one error box and writes
    // nothing.
    box("txtDal")->setText(QStringLiteral("31/02/2026"));
    box("txtAl")->setText(QStringLiteral("31/03/2026"));
    box("txtCartella")->setText(folder());
    QVERIFY(!dialog.fnEsporta());
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Error);
    QVERIFY(QDir(folder()).entryList(QDir::Files).isEmpty());

    // Clears the first box so the next count covers only the second export.
    presenter.boxes.clear();
    box("txtDal")->setText(QStringLiteral("01/03/2026"));
    // It returns true although one invoice was refused, and warns with one exclamation box rather
    // than an error.
    QVERIFY(dialog.fnEsporta());
    QCOMPARE(presenter.boxes.size(), 1);
    const QString text = presenter.boxes.first().text;
    QCOMPARE(presenter.boxes.first().icon, MessagePresenter::Icon::Exclamation);
    QVERIFY2(text.startsWith(QStringLiteral("Fatture elettroniche scritte: 1 su 2")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Fattura n. 2 del 14/03/2026")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("PEC dell'intestatario")), qPrintable(text));
    // Only the good invoice's file is written.
    QCOMPARE(QDir(folder()).entryList(QDir::Files),
             QStringList{QStringLiteral("IT01234567897_00001.xml")});
}

// QTEST_MAIN provides main. The .moc include builds the meta-object of the class declared here.
QTEST_MAIN(tst_FatturaElettronica)
#include "tst_fatturaelettronica.moc"
