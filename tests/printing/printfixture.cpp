/*
 * Builds sample print jobs for the report tests and reads the printed PDFs back as text. Each
 * sample writes the print header through storeHeader, then its records through the matching
 * mdlPrint writer, passing true with the first record of a table and false with the rest. It
 * returns a Sample that pairs a Printout (report file, list table, field prefix) with texts the
 * pages must contain. item and person build the positional slot lists the writers take, so their
 * slot order matters. fnPdfPages splits a printed PDF into one string per page for those checks.
 */
#include "printfixture.h"

#include "printing/mdlprint.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QProcess>

namespace PrintFixture {

namespace {

using mdlPrint::PrintHeader;

// A failed write only logs a warning, and the sample still stores its records. The default
// argument stores an empty header for the samples that set no header values.
void storeHeader(const PrintHeader &header = {})
{
    if (!mdlPrint::fnStoreAzienda(true, header, 1))
        qWarning("the print header could not be written");
}

// Sets only these four members; the document table and prefix keep their defaults, which is why
// fnFiscalDocument builds its Printout by hand.
mdlReport::Printout printout(const char *file, const char *table, const char *prefix, bool asFields)
{
    mdlReport::Printout p;
    p.reportFile = QString::fromLatin1(file);
    p.listTable = QString::fromLatin1(table);
    p.listPrefix = QString::fromLatin1(prefix);
    p.linesAsFields = asFields;
    return p;
}

// Returns 21 positional slots. The first two both take the id; the next code is the id padded to
// four digits (7 gives V0007, as fnFiscalDocument repeats), then 800 and the id padded to seven
// digits. The total stock is computed, e.g. 6 + 2 + 0 = 8 for fnMenuItem. Quantity and total
// default to 0 for the samples that show no amounts.
QVariantList item(int id, const QString &description, double price, double stock1, double stock2,
                  double stock3, double quantity = 0, double total = 0)
{
    return {id,
            id,
            QStringLiteral("V%1").arg(id, 4, 10, QLatin1Char('0')),
            QStringLiteral("800%1").arg(id, 7, 10, QLatin1Char('0')),
            description,
            QStringLiteral("Vini"),
            QStringLiteral("bt"),
            22,
            price,
            QStringLiteral("Uve nebbiolo"),
            stock1,
            stock2,
            stock3,
            2,
            stock1 + stock2 + stock3,
            QString(),
            QVariant(),
            quantity,
            total,
            QString(),
            0};
}

// Returns 25 slots: the id twice, C plus the unpadded id (9 gives C9), the given surname and name,
// and fixed values elsewhere. The person samples expect some of these fixed values on the page, so
// changing one here means changing their expected texts.
QVariantList person(int id, const QString &surname, const QString &name)
{
    return {id,
            id,
            QStringLiteral("C%1").arg(id),
            QStringLiteral("Sig."),
            QStringLiteral("Clienti"),
            surname,
            name,
            QStringLiteral("Via dell'Indipendenza 8"),
            QStringLiteral("Bologna"),
            QStringLiteral("40121"),
            QStringLiteral("BO"),
            QStringLiteral("EMILIA ROMAGNA"),
            QStringLiteral("051 998877"),
            QStringLiteral("051 998878"),
            QStringLiteral("347 1122334"),
            QStringLiteral("anna.dellorto@example.it"),
            QStringLiteral("www.dellorto.example.it"),
            QStringLiteral("F"),
            QDate(1975, 4, 21),
            QStringLiteral("Modena"),
            QStringLiteral("DLLNNA75D61F257X"),
            QStringLiteral("IT09876543210"),
            QStringLiteral("123456"),
            QStringLiteral("REG-77"),
            QStringLiteral("Preferisce il tavolo vicino alla finestra.")};
}

} // namespace

// sNome is blanked, so the printed company name comes only from CompanyName. With withEMail false,
// an empty QString is bound in place of the e-mail.
void fnSetCompany(const TestDatabase &db, bool withEMail)
{
    db.exec(QStringLiteral("UPDATE tblAzienda SET sCognomeRS = ?, sNome = '', sIndirizzo = ?, "
                           "sCitta = ?, sCap = ?, sProvincia = ?, sTelefono = ?, sTelefax = ?, "
                           "sCellulare = ?, sEMail = ?, sSitoWeb = ?, sCodiceFiscale = ?, "
                           "sPartitaIVA = ?, sRegistroIVA = ? WHERE IDAzienda = 1"),
            {CompanyName, QStringLiteral("Via Garibaldi 12"), QStringLiteral("Bologna"),
             QStringLiteral("40121"), QStringLiteral("BO"), QStringLiteral("051 234567"),
             QStringLiteral("051 234568"), QStringLiteral("333 1234567"),
             withEMail ? QStringLiteral("info@trattoriaormella.it") : QString(),
             QStringLiteral("www.trattoriaormella.it"), QStringLiteral("01234567890"),
             QStringLiteral("IT01234567890"), QStringLiteral("42")});
}

Sample fnTitles()
{
    storeHeader();
    const QStringList titles = {QStringLiteral("Sig."), QStringLiteral("Sig.ra"),
                                QStringLiteral("Dott."), QStringLiteral("Avv."),
                                QStringLiteral("Spett.le")};
    // Title i gets id and order i + 1, so ids run 1 to 5.
    for (int i = 0; i < titles.size(); ++i)
        mdlPrint::fnStoreTitolo(i == 0, {i + 1, i + 1, titles.at(i)});
    // The count line expects 5, one per title above; adding a title means changing that text.
    return {printout("titulos.lst", "tblTitoli", "TIT", false),
            {QStringLiteral("Spett.le"), QStringLiteral("Titoli in elenco: 5")}};
}

Sample fnClasses()
{
    storeHeader();
    const QStringList classes = {QStringLiteral("Antipasti"), QStringLiteral("Primi Piatti"),
                                 QStringLiteral("Dolci")};
    for (int i = 0; i < classes.size(); ++i)
        mdlPrint::fnStoreClasse(i == 0, {i + 1, i + 1, classes.at(i)});
    return {printout("categorias.lst", "tblClassi", "CLA", false),
            {QStringLiteral("Primi Piatti"), QStringLiteral("Classi in elenco: 3")}};
}

Sample fnUnits()
{
    storeHeader();
    mdlPrint::fnStoreUnita(true, {1, 1, QStringLiteral("Bottiglia"), QStringLiteral("bt")});
    mdlPrint::fnStoreUnita(false, {2, 2, QStringLiteral("Chilogrammo"), QStringLiteral("kg")});
    return {printout("unidades_de_medida.lst", "tblUnitaDiMisura", "UM", false),
            {QStringLiteral("Chilogrammo"), QStringLiteral("kg")}};
}

Sample fnVatRates()
{
    storeHeader();
    mdlPrint::fnStoreAliquota(true, {1, 1, QStringLiteral("Ordinaria"), 22});
    mdlPrint::fnStoreAliquota(false, {2, 2, QStringLiteral("Ridotta ristorazione"), 10});
    // The rate 22 is expected as 22,00: numbers print with two decimals and a decimal comma, the
    // same format as the 1.234,50 checks elsewhere.
    return {printout("tipos_de_iva.lst", "tblAliquoteIVA", "ALI", false),
            {QStringLiteral("Ridotta ristorazione"), QStringLiteral("22,00")}};
}

Sample fnCashLedger()
{
    PrintHeader header;
    header.numbers[0] = 1234.5;
    header.numbers[1] = 300;
    // The third number is the first minus the second: 1234.5 − 300 = 934.5, expected as 934,50.
    header.numbers[2] = 934.5;
    header.dates[0] = QDate(2024, 3, 1);
    header.dates[1] = QDate(2024, 3, 31);
    storeHeader(header);
    mdlPrint::fnStoreMovimento(
        true, {1, 1, QDate(2024, 3, 4), QStringLiteral("Rossi Mario"), QString(), QString(),
               QStringLiteral("Incasso cena aziendale"), 1234.5, 0, QString()});
    // This movement passes its date and amount as text instead of a QDate and a number, so the
    // sample also covers text slots.
    mdlPrint::fnStoreMovimento(false, {2, 2, QStringLiteral("15/03/2024"), QString(), QString(),
                                       QString(), QStringLiteral("Fornitura vini"), 0,
                                       QStringLiteral("300,00"), QStringLiteral("Fattura n. 88")});
    return {printout("movimientos_de_caja.lst", "tblMovimentiCassa", "CAS", false),
            {QStringLiteral("Incasso cena aziendale"), QStringLiteral("1.234,50"),
             QStringLiteral("934,50"), QStringLiteral("01/03/2024"), QStringLiteral("15/03/2024")}};
}

Sample fnAgenda()
{
    PrintHeader header;
    header.dates[0] = QDate(2024, 5, 10);
    storeHeader(header);
    mdlPrint::fnStoreScadenza(
        true, {1, QStringLiteral("Pagamento"), QDate(2024, 5, 10), QStringLiteral("09.30"),
               QStringLiteral("Pagare il fornitore del pesce"), QStringLiteral("Bonifico")});
    mdlPrint::fnStoreScadenza(false, {2, QStringLiteral("Appuntamento"), QDate(2024, 5, 10),
                                      QStringLiteral("15.00"), QStringLiteral("Degustazione vini"),
                                      QString()});
    return {printout("agenda.lst", "tblScadenze", "AGE", false),
            {QStringLiteral("Pagare il fornitore del pesce"), QStringLiteral("10/05/2024"),
             QStringLiteral("15.00")}};
}

Sample fnMenuItem()
{
    storeHeader();
    mdlPrint::fnStoreVoce(true,
                          item(7, QStringLiteral("Barolo Riserva Monfortino"), 1234.5, 6, 2, 0));
    return {printout("elementos_del_menu.lst", "tblVociDiMenu", "VOC", false),
            {QStringLiteral("Barolo Riserva Monfortino"), QStringLiteral("1.234,50"),
             QStringLiteral("Uve nebbiolo")}};
}

Sample fnInventory()
{
    PrintHeader header;
    header.numbers[0] = 1234.5;
    storeHeader(header);
    mdlPrint::fnStoreVoce(true, item(1, QStringLiteral("Lambrusco di Sorbara"), 12.5, 40, 10, 0));
    mdlPrint::fnStoreVoce(false, item(2, QStringLiteral("Pignoletto frizzante"), 11, 24, 0, 0));
    // The expected date is today's, built when the sample is made, so the report must print the
    // current date as dd/MM/yyyy.
    return {printout("inventario.lst", "tblVociDiMenu", "VOC", true),
            {QStringLiteral("Lambrusco di Sorbara"), QStringLiteral("1.234,50"),
             QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}};
}

Sample fnSetMenu()
{
    PrintHeader header;
    header.numbers[0] = 1234.5;
    header.texts[0] = QStringLiteral("Menù degustazione");
    header.texts[1] = QStringLiteral("Per tutto il tavolo");
    storeHeader(header);
    // Each total is quantity × price: 2 × 14 = 28 here and 1 × 18 = 18 below.
    mdlPrint::fnStoreVoce(true, item(3, QStringLiteral("Tortellini in brodo"), 14, 0, 0, 0, 2, 28));
    mdlPrint::fnStoreVoce(false, item(4, QStringLiteral("Bollito misto"), 18, 0, 0, 0, 1, 18));
    return {printout("menu.lst", "tblVociDiMenu", "VOC", true),
            {QStringLiteral("Menù degustazione"), QStringLiteral("Tortellini in brodo"),
             QStringLiteral("1.234,50")}};
}

Sample fnOrder()
{
    PrintHeader header;
    header.numbers[0] = 12;
    header.numbers[1] = 4;
    header.numbers[2] = 7;
    header.texts[0] = QStringLiteral("Rossi Mario");
    header.texts[1] = QStringLiteral("A12");
    storeHeader(header);
    mdlPrint::fnStoreVoce(
        true, item(5, QStringLiteral("Banchetto di nozze"), 1234.5, 0, 0, 0, 1, 1234.5));
    mdlPrint::fnStoreVoce(false, item(6, QStringLiteral("Acqua minerale"), 2.5, 0, 0, 0, 4, 10));
    // Same table as the menu items, but read with the RIG prefix.
    return {printout("pedidos.lst", "tblVociDiMenu", "RIG", true),
            {QStringLiteral("Banchetto di nozze"), QStringLiteral("1.234,50"),
             QStringLiteral("Rossi Mario")}};
}

Sample fnPersonCard()
{
    storeHeader();
    mdlPrint::fnStoreAnagrafica(true,
                                person(9, QStringLiteral("Dell'Orto"), QStringLiteral("Anna")));
    // The card is expected to join surname and name with a single space.
    return {printout("direcciones.lst", "tblAnagrafiche", "ANA", false),
            {QStringLiteral("Dell'Orto Anna"), QStringLiteral("DLLNNA75D61F257X"),
             QStringLiteral("21/04/1975"), QStringLiteral("REG-77")}};
}

Sample fnPersonList()
{
    storeHeader();
    mdlPrint::fnStoreAnagrafica(true,
                                person(9, QStringLiteral("Dell'Orto"), QStringLiteral("Anna")));
    mdlPrint::fnStoreAnagrafica(false,
                                person(10, QStringLiteral("Bianchi"), QStringLiteral("Luca")));
    return {printout("lista_direcciones.lst", "tblAnagrafiche", "ANA", true),
            {QStringLiteral("Dell'Orto"), QStringLiteral("Bianchi"),
             QStringLiteral("Nominativi in elenco: 2")}};
}

Sample fnPhoneBook()
{
    storeHeader();
    mdlPrint::fnStoreAnagrafica(true,
                                person(9, QStringLiteral("Dell'Orto"), QStringLiteral("Anna")));
    return {printout("guia_telefonica.lst", "tblAnagrafiche", "ANA", true),
            {QStringLiteral("Dell'Orto"), QStringLiteral("347 1122334")}};
}

Sample fnFiscalDocument(const QString &typeDescription, const QString &reportFile)
{
    storeHeader();
    // The first four amounts agree: 1131.36 + 113.14 − 20 = 1224.5, expected as 1.224,50. 113.14
    // is 10% of 1131.36 rounded (113.136), matching VAT rate 2.
    mdlPrint::fnStoreDocumento(true, {15,
                                      15,
                                      typeDescription,
                                      128,
                                      QDate(2024, 6, 2),
                                      1131.36,
                                      113.14,
                                      20,
                                      1224.5,
                                      QStringLiteral("Carta di credito"),
                                      mdlPrint::fnHolderCode(7, QStringLiteral("A12")),
                                      QStringLiteral("Rossi"),
                                      QStringLiteral("Mario"),
                                      QStringLiteral("Via Indipendenza 3"),
                                      QStringLiteral("Bologna"),
                                      QStringLiteral("40121"),
                                      QStringLiteral("BO"),
                                      QStringLiteral("RSSMRA70A01A944Z"),
                                      QStringLiteral("IT11223344556"),
                                      QStringLiteral("Cena aziendale del 2 giugno")});
    // Keys of the fixed rows: unit 8 "BT", unit 3 "CP", VAT rate 2 at 10%.
    mdlPrint::DocumentLine wine;
    wine.itemId = 7;
    wine.internalCode = QStringLiteral("V0007");
    wine.description = QStringLiteral("Barolo Riserva Monfortino");
    wine.unitId = 8;
    wine.vatId = 2;
    wine.price = 1234.5;
    wine.quantity = 1;
    wine.total = 1234.5;
    mdlPrint::fnStoreVoce(true, mdlPrint::fnDocumentLineSlots(wine));
    // This line has no item id or internal code, and gives quantity and total as text. 4 × 2.5 =
    // 10, and together with the 1234.5 line the lines sum to 1244.5, the first two document
    // amounts added.
    mdlPrint::DocumentLine cover;
    cover.description = QStringLiteral("Coperto");
    cover.unitId = 3;
    cover.vatId = 2;
    cover.price = 2.5;
    cover.quantity = QStringLiteral("4");
    cover.total = QStringLiteral("10,00");
    mdlPrint::fnStoreVoce(false, mdlPrint::fnDocumentLineSlots(cover));
    // Besides the list read with RIG, the report also needs the document table and its DOC prefix.
    mdlReport::Printout p;
    p.reportFile = reportFile;
    p.listTable = QStringLiteral("tblVociDiMenu");
    p.listPrefix = QStringLiteral("RIG");
    p.linesAsFields = true;
    p.documentTable = QStringLiteral("tblDocumentiFiscali");
    p.documentPrefix = QStringLiteral("DOC");
    return {p,
            {QStringLiteral("Barolo Riserva Monfortino"), QStringLiteral("1.234,50"),
             QStringLiteral("1.224,50"), QStringLiteral("Rossi Mario"), QStringLiteral("7 - A12"),
             QStringLiteral("Carta di credito"), QStringLiteral("02/06/2024")}};
}

Sample fnLongInventory(int count)
{
    PrintHeader header;
    header.numbers[0] = 1234.5;
    storeHeader(header);
    // Item i costs 1.5 × i and has first stock i % 7 + 1, which cycles from 1 to 7. With count 0
    // or less, only the header is stored.
    for (int i = 1; i <= count; ++i) {
        mdlPrint::fnStoreVoce(i == 1,
                              item(i, QStringLiteral("Voce %1").arg(i, 4, 10, QLatin1Char('0')),
                                   1.5 * i, i % 7 + 1, 0, 0));
    }
    return {printout("inventario.lst", "tblVociDiMenu", "VOC", true), {}};
}

QStringList fnPdfPages(const QString &pdfPath)
{
    QProcess pdftotext;
    // Passing - as the output file sends the text to standard output.
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                     pdfPath, QStringLiteral("-")});
    // A failure to start, a run past 60 s or a non-zero exit all give an empty list.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return {};
    QStringList pages =
        QString::fromUtf8(pdftotext.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed: the last piece is empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace PrintFixture
