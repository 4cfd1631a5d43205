/*
 * Copies what a printout shows into the tables of the print database and reads the company,
 * document, holder and line data it needs from the main database. Each writer finds its table
 * definition in the print schema by name and gets the print connection. It may first empty the
 * table, then inserts one record through a prepared INSERT whose values are converted to each
 * field's type. The header writer and the saved-document copier run their writes inside one
 * print-database transaction through fnInTransaction. Descriptions, rates, holders and company
 * rows are looked up with their own queries on the main database.
 */
#include "mdlprint.h"

#include "data/mdldatabase.h"
#include "data/schema.h"
#include "settings/appstate.h"
#include "settings/mdlnumber.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace mdlPrint {

namespace {

// The print database has its own connection name, so it can be opened, reopened on another path
// and removed without touching the main connection.
const QString PrintConnection = QStringLiteral("ormella-print");

// The name is matched without regard to case against the schema's print tables. A name with no
// match gives nullptr, and every writer then returns false without writing.
const TableDef *printTable(const QString &name)
{
    for (const TableDef &table : mdlSchema::fnPrintTables()) {
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Invalid, null and whitespace-only values count as empty. A key of 0 is not empty, because its
// text is "0".
bool isEmptySlot(const QVariant &value)
{
    return !value.isValid() || value.isNull() || value.toString().trimmed().isEmpty();
}

// Screen text such as "31/12/2004" is parsed by fnDateOf, then fnDateValue turns it into the form
// a date field stores.
QVariant dateValue(const QVariant &value)
{
    return mdlDatabase::fnDateValue(mdlNumber::fnDateOf(value));
}

// A value as its field stores it. Whole-number fields may not be NULL; texts are never NULL so
// that every report reads an empty text where nothing was written.
QVariant storedValue(FieldType type, const QVariant &value)
{
    // Whole-number fields are rounded half away from zero by llround: "2,5" becomes 2.5 and then
    // 3, and -2.5 becomes -3. Booleans are stored as 1 or 0. Text falls through to the final
    // return.
    switch (type) {
    case FieldType::Long:
    case FieldType::Integer:
        return qint64(std::llround(mdlNumber::fnNumberOf(value)));
    case FieldType::Double:
    case FieldType::Single:
        return mdlNumber::fnNumberOf(value);
    case FieldType::Date:
        return dateValue(value);
    case FieldType::Boolean:
        return value.toBool() ? 1 : 0;
    case FieldType::Text:
        break;
    }
    return value.isNull() ? QString() : value.toString();
}

// The driver's error is only logged, so callers see just false.
bool exec(QSqlQuery &query)
{
    if (query.exec())
        return true;
    qWarning("print database: %s", qPrintable(query.lastError().text()));
    return false;
}

// The table name comes from the schema definition and is joined into the statement text, because a
// table name cannot be bound.
bool emptyTable(QSqlDatabase &db, const TableDef &table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("DELETE FROM ") + table.name);
    return exec(query);
}

// One "?" is written per schema field, in schema order, and values are bound by position, so
// values[i] lands in field i. Values beyond the field count are ignored.
bool insertRecord(QSqlDatabase &db, const TableDef &table, const QVariantList &values)
{
    QStringList fields;
    QStringList marks;
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        fields << table.fields.at(i).name;
        marks << QStringLiteral("?");
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral("INSERT INTO ") + table.name + QStringLiteral(" (") +
                  fields.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                  marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    // Fields without a value get what an unwritten field holds.
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        const QVariant value = i < values.size() ? values.at(i) : QVariant();
        query.addBindValue(storedValue(table.fields.at(i).type, value));
    }
    return exec(query);
}

// The common writer: reset, refusal of an empty first value, one appended record.
bool storeRecord(const QString &tableName, bool reset, const QVariantList &values)
{
    // The reset runs before the empty-first-value check. A call with reset and an empty first
    // value therefore empties the table and still returns false.
    const TableDef *table = printTable(tableName);
    QSqlDatabase db = fnPrintDatabase();
    if (!table || !db.isOpen())
        return false;
    if (reset && !emptyTable(db, *table))
        return false;
    if (values.isEmpty() || isEmptySlot(values.first()))
        return false;
    return insertRecord(db, *table, values);
}

// Whitespace-only text becomes one space, while other text is returned untrimmed.
QString blankWhenEmpty(const QString &text)
{
    return text.trimmed().isEmpty() ? QStringLiteral(" ") : text;
}

// The company fields of the header, from the first company row of the main database.
struct CompanyFields
{
    QStringList names;
    QVariantList values;
};

// names and values are parallel lists of 15 entries, and updateHeader binds values in the order of
// names, so a new company field must be added to both at the same position. When the main database
// has no company row, the key is 0 and the texts are empty, except the four passed through
// blankWhenEmpty, which become one space.
CompanyFields companyFields()
{
    QSqlQuery row(mdlDatabase::fnMainDatabase());
    const bool found =
        row.exec(QStringLiteral("SELECT * FROM tblAzienda ORDER BY IDAzienda LIMIT 1")) &&
        row.next();
    // Columns are read by name from SELECT *, so a renamed column yields an empty text rather than
    // an error.
    const auto text = [&](const char *field) {
        return found ? row.value(QString::fromLatin1(field)).toString() : QString();
    };
    CompanyFields company;
    company.names = {
        QStringLiteral("ID"),        QStringLiteral("ApellidosRS"), QStringLiteral("Nombre"),
        QStringLiteral("Direccion"), QStringLiteral("Ciudad"),      QStringLiteral("CP"),
        QStringLiteral("Provincia"), QStringLiteral("Telefono"),    QStringLiteral("Telefax"),
        QStringLiteral("Movil"),     QStringLiteral("EMail"),       QStringLiteral("SitioWeb"),
        QStringLiteral("NIF"),       QStringLiteral("CIF"),         QStringLiteral("RegistroIVA")};
    company.values = {found ? row.value(QStringLiteral("IDAzienda")).toLongLong() : 0,
                      text("sCognomeRS"),
                      text("sNome"),
                      text("sIndirizzo"),
                      text("sCitta"),
                      text("sCap"),
                      text("sProvincia"),
                      text("sTelefono"),
                      text("sTelefax"),
                      text("sCellulare"),
                      blankWhenEmpty(text("sEMail")),
                      blankWhenEmpty(text("sSitoWeb")),
                      blankWhenEmpty(text("sCodiceFiscale")),
                      blankWhenEmpty(text("sPartitaIVA")),
                      text("sRegistroIVA")};
    return company;
}

// The value 1, given as a number or as a text that converts to 1.0, means today; any other value
// is parsed as a date. A header built with the defaults therefore prints today's date six times.
QVariant headerDate(const QVariant &value)
{
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (isNumber && number == 1.0)
        return mdlDatabase::fnDateValue(QDate::currentDate());
    return dateValue(value);
}

// The order is 15 company values, title, notice, 6 numbers, 6 texts, 6 dates and the page count:
// 36 values. This order must match the field order of the print tblAzienda table, because
// insertRecord binds by position.
QVariantList headerValues(const CompanyFields &company, const PrintHeader &header, int pages)
{
    QVariantList values = company.values;
    values << AppTitle << AppCopyright;
    for (double number : header.numbers)
        values << number;
    for (const QString &text : header.texts)
        values << text;
    for (const QVariant &date : header.dates)
        values << headerDate(date);
    values << pages;
    return values;
}

// The UPDATE has no WHERE clause, so it rewrites every row of the print header table. The numbers,
// texts and dates of the header stay as they were. If no row is affected, or the driver cannot
// tell the count, the result is false, and fnStoreAzienda then writes the record whole.
bool updateHeader(QSqlDatabase &db, const CompanyFields &company, int pages)
{
    QStringList assignments;
    for (const QString &name : company.names)
        assignments << name + QStringLiteral(" = ?");
    assignments << QStringLiteral("nPagine = ?");
    QSqlQuery query(db);
    query.prepare(QStringLiteral("UPDATE tblAzienda SET ") +
                  assignments.join(QStringLiteral(", ")));
    for (const QVariant &value : company.values)
        query.addBindValue(value);
    query.addBindValue(pages);
    return exec(query) && query.numRowsAffected() > 0;
}

// Returns an empty text when the query fails or finds no row. lookupNumber below returns 0.0 in
// the same cases.
QString lookupText(const QString &sql, qint64 key)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(sql);
    query.addBindValue(key);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

double lookupNumber(const QString &sql, qint64 key)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(sql);
    query.addBindValue(key);
    return query.exec() && query.next() ? query.value(0).toDouble() : 0.0;
}

// Builds 20 values in the field order of the print document table: the key twice, the type
// description, number, date, the four amounts, the payment description, the holder code, eight
// holder fields and the notes. Amounts and the date are passed raw, and storedValue converts them
// when they are inserted.
QVariantList savedDocumentSlots(const QSqlRecord &document)
{
    const qint64 key = document.value(QStringLiteral("IDDocumentoFiscale")).toLongLong();
    QVariantList values = {
        key,
        key,
        lookupText(QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento "
                                  "WHERE IDTipoDocumento = ?"),
                   document.value(QStringLiteral("IDTipoDocumento")).toLongLong()),
        document.value(QStringLiteral("lNumero")),
        document.value(QStringLiteral("dtData")),
        document.value(QStringLiteral("dTotaleRighe")),
        document.value(QStringLiteral("dTotaleIVA")),
        document.value(QStringLiteral("dSconto")),
        document.value(QStringLiteral("dImportoDovuto")),
        lookupText(QStringLiteral("SELECT sDescrizione FROM tblTipiPagamento "
                                  "WHERE IDTipoPagamento = ?"),
                   document.value(QStringLiteral("IDTipoPagamento")).toLongLong())};

    QSqlQuery holder(mdlDatabase::fnMainDatabase());
    holder.prepare(QStringLiteral("SELECT * FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
    holder.addBindValue(document.value(QStringLiteral("IDIntestatario")).toLongLong());
    // When the holder row is missing, the holder code and all eight holder fields are empty texts.
    const bool hasHolder = holder.exec() && holder.next();
    values << (hasHolder ? fnHolderCode(holder.value(QStringLiteral("IDAnagrafica")).toLongLong(),
                                        holder.value(QStringLiteral("sCodiceInterno")).toString())
                         : QString());
    for (const char *field : {"sCognomeRS", "sNome", "sIndirizzo", "sCitta", "sCap", "sProvincia",
                              "sCodiceFiscale", "sPartitaIVA"})
        values << (hasHolder ? holder.value(QString::fromLatin1(field)).toString() : QString());
    values << document.value(QStringLiteral("sNote")).toString();
    return values;
}

} // namespace

QSqlDatabase fnPrintDatabase()
{
    const QString path = AppState::instance().printDatabasePath;
    if (QSqlDatabase::contains(PrintConnection)) {
        // Passing false keeps database() from trying to open a closed connection as a side effect.
        QSqlDatabase db = QSqlDatabase::database(PrintConnection, false);
        if (db.isOpen() && db.databaseName() == path)
            return db;
    }
    QSqlDatabase db = mdlDatabase::fnOpenDatabase(PrintConnection, path);
    if (!db.isValid())
        return db;
    // The print tables only carry the printout under way: a crash may lose them, and in return
    // a list of thousands of records is written without waiting for the disk at every record.
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous = OFF"));
    QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    return db;
}

void fnClosePrintDatabase()
{
    if (!QSqlDatabase::contains(PrintConnection))
        return;
    // The handle is a temporary here, so this function holds no copy when removeDatabase runs. Qt
    // warns if a copy returned earlier by fnPrintDatabase is still alive elsewhere.
    QSqlDatabase::database(PrintConnection, false).close();
    QSqlDatabase::removeDatabase(PrintConnection);
}

bool fnStoreAzienda(bool reset, const PrintHeader &header, int pages)
{
    const TableDef *table = printTable(QStringLiteral("tblAzienda"));
    QSqlDatabase db = fnPrintDatabase();
    // Both databases must be open, because the company data is read from the main database before
    // the print transaction starts.
    if (!table || !db.isOpen() || !mdlDatabase::fnMainDatabase().isOpen())
        return false;
    const CompanyFields company = companyFields();
    return mdlDatabase::fnInTransaction(db, [&] {
        // Without reset the existing record is kept and only refreshed. If that update fails, the
        // table is emptied and the whole record is written with the given header parameters.
        if (!reset && updateHeader(db, company, pages))
            return true;
        return emptyTable(db, *table) &&
               insertRecord(db, *table, headerValues(company, header, pages));
    });
}

bool fnCompanyHasIssuerData()
{
    QSqlQuery row(mdlDatabase::fnMainDatabase());
    if (!row.exec(QStringLiteral(
            "SELECT sIndirizzo, sPartitaIVA FROM tblAzienda ORDER BY IDAzienda LIMIT 1")) ||
        !row.next())
        return false;
    return !row.value(0).toString().trimmed().isEmpty() &&
           !row.value(1).toString().trimmed().isEmpty();
}

// Either value is enough here, unlike fnCompanyHasIssuerData, which needs both.
bool fnPersonHasTaxData(qint64 person)
{
    QSqlQuery row(mdlDatabase::fnMainDatabase());
    row.prepare(QStringLiteral(
        "SELECT sPartitaIVA, sCodiceFiscale FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
    row.addBindValue(person);
    if (!row.exec() || !row.next())
        return false;
    return !row.value(0).toString().trimmed().isEmpty() ||
           !row.value(1).toString().trimmed().isEmpty();
}

bool fnStoreDocumento(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblDocumentiFiscali"), reset, values);
}

bool fnStoreVoce(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblVociDiMenu"), reset, values);
}

bool fnEmptyVoci()
{
    const TableDef *table = printTable(QStringLiteral("tblVociDiMenu"));
    QSqlDatabase db = fnPrintDatabase();
    return table && db.isOpen() && emptyTable(db, *table);
}

bool fnStoreMovimento(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblMovimentiCassa"), reset, values);
}

bool fnStoreAnagrafica(bool reset, const QVariantList &values)
{
    // Position of the chamber-of-commerce number in a registry card's 25 values.
    constexpr int ChamberOfCommerceSlot = 22;
    constexpr int CardValueCount = 25;
    QVariantList record = values;
    // Only a list of exactly 25 values loses its 23rd value (index 22). Lists of 24 or any other
    // size are passed on unchanged, and insertRecord ignores values beyond the field count.
    if (record.size() == CardValueCount)
        record.removeAt(ChamberOfCommerceSlot);
    return storeRecord(QStringLiteral("tblAnagrafiche"), reset, record);
}

bool fnStoreScadenza(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblScadenze"), reset, values);
}

bool fnStoreAliquota(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblAliquoteIVA"), reset, values);
}

bool fnStoreUnita(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblUnitaDiMisura"), reset, values);
}

bool fnStoreClasse(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblClassi"), reset, values);
}

bool fnStoreTitolo(bool reset, const QVariantList &values)
{
    return storeRecord(QStringLiteral("tblTitoli"), reset, values);
}

// The internal code is trimmed first: key 7 with "  A12 " gives "7 - A12", and with "   " it gives
// "7".
QString fnHolderCode(qint64 holderId, const QString &internalCode)
{
    const QString code = QString::number(holderId);
    const QString internal = internalCode.trimmed();
    return internal.isEmpty() ? code : code + QStringLiteral(" - ") + internal;
}

// Produces 21 values in the field order of the print menu-item table: the item key twice, then
// codes, description, unit, rate, price, zero stocks and placeholders, quantity, total, notes and
// quantity served. A free-text line has item 0, which is not an empty first value, so storeRecord
// still writes it.
QVariantList fnDocumentLineSlots(const DocumentLine &line)
{
    const QString unit = lookupText(
        QStringLiteral("SELECT sAbbreviazione FROM tblUnitaDiMisura WHERE IDUnitaDiMisura = ?"),
        line.unitId);
    const double rate = lookupNumber(
        QStringLiteral("SELECT dPercentuale FROM tblAliquoteIVA WHERE IDAliquotaIVA = ?"),
        line.vatId);
    return {line.itemId,
            line.itemId,
            line.internalCode,
            line.barcode,
            line.description,
            QString(), // class
            unit,
            rate,
            line.price,
            QString(), // ingredients
            0,
            0,
            0,          // stock of the three warehouses
            0,          // minimum stock
            0,          // situation
            QString(),  // picture
            QVariant(), // date
            line.quantity,
            line.total,
            QString(), // notes
            0};        // quantity served
}

// Every read from the main database finishes, and each line is turned into its values, before the
// print database is opened. The print writes then happen together in one transaction.
bool fnStoreSavedDocument(qint64 documentId)
{
    QSqlQuery document(mdlDatabase::fnMainDatabase());
    document.prepare(
        QStringLiteral("SELECT * FROM tblDocumentiFiscali WHERE IDDocumentoFiscale = ?"));
    document.addBindValue(documentId);
    if (!document.exec() || !document.next())
        return false;
    const QVariantList documentValues = savedDocumentSlots(document.record());

    QList<QVariantList> lines;
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(
        QStringLiteral("SELECT * FROM tblRighe WHERE IDDocumentoFiscale = ? ORDER BY IDRiga"));
    rows.addBindValue(documentId);
    if (!rows.exec())
        return false;
    while (rows.next()) {
        DocumentLine line;
        line.itemId = rows.value(QStringLiteral("IDVoceDiMenu")).toLongLong();
        line.internalCode = rows.value(QStringLiteral("sCodiceInterno")).toString();
        line.barcode = rows.value(QStringLiteral("sCodiceABarre")).toString();
        line.description = rows.value(QStringLiteral("sDescrizione")).toString();
        line.unitId = rows.value(QStringLiteral("IDUnitaDiMisura")).toLongLong();
        line.vatId = rows.value(QStringLiteral("IDAliquotaIVA")).toLongLong();
        line.price = rows.value(QStringLiteral("dPrezzo")).toDouble();
        line.quantity = rows.value(QStringLiteral("dQuantita"));
        line.total = rows.value(QStringLiteral("dTotale"));
        lines << fnDocumentLineSlots(line);
    }

    QSqlDatabase db = fnPrintDatabase();
    if (!db.isOpen())
        return false;
    return mdlDatabase::fnInTransaction(db, [&] {
        // The document is written with reset, so the document table holds only this document
        // afterwards.
        if (!fnStoreDocumento(true, documentValues))
            return false;
        // A document without lines still empties the lines of the previous one.
        if (lines.isEmpty())
            return emptyTable(db, *printTable(QStringLiteral("tblVociDiMenu")));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Only the first line resets the line table; the following lines are appended after it
            // in IDRiga order.
            if (!fnStoreVoce(i == 0, lines.at(i)))
                return false;
        }
        return true;
    });
}

} // namespace mdlPrint
