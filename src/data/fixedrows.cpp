/*
 * Writes the fixed lookup rows a new main database needs (categories, table situations, document,
 * payment and deadline types, the company row, classes, VAT rates, units and titles) and gives the
 * statements that fill in payment methods. fnInsertFixedRows calls one helper per table in a fixed
 * order. Each helper builds its rows as QVariantLists whose values line up with its field list and
 * hands them to fnInsertRows. fnInsertRows prepares a single INSERT with one placeholder per field
 * and runs it once per row. The first failure stops everything, with the table name and the
 * driver's message in *error.
 */
#include "fixedrows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace mdlFixedRows {

namespace {

// Keeps the given order, which must match the order of the values in every row passed along with
// the list.
QStringList fieldList(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

// Rows of a table made of a key and a description.
QList<QVariantList> described(std::initializer_list<std::pair<int, QString>> rows)
{
    QList<QVariantList> out;
    // Each pair becomes a two-value row, key first, to match a field list of key and description.
    for (const auto &[id, text] : rows)
        out << QVariantList{id, text};
    return out;
}

bool insertCategorie(QSqlDatabase &db, QString *error)
{
    // The keys are the named category constants, so code that looks up a category by constant
    // finds these rows.
    return fnInsertRows(db, QStringLiteral("tblCategorie"),
                        fieldList({"IDCategoria", "sDescrizione"}),
                        described({{CategoriaClienti, QStringLiteral("Clienti")},
                                   {CategoriaFornitori, QStringLiteral("Fornitori")},
                                   {CategoriaContatti, QStringLiteral("Contatti")},
                                   {CategoriaCamerieri, QStringLiteral("Camerieri")},
                                   {CategoriaPersonale, QStringLiteral("Personale")}}),
                        error);
}

// Each key is the TableSituation value cast to int, so a situation stored in the database converts
// straight back to the enum.
bool insertSituazioni(QSqlDatabase &db, QString *error)
{
    // Short names, shown in the table panel next to "situazione:".
    return fnInsertRows(
        db, QStringLiteral("tblSituazioni"), fieldList({"IDSituazione", "sDescrizione"}),
        described({{int(TableSituation::Free), QStringLiteral("Libero")},
                   {int(TableSituation::Occupied), QStringLiteral("Occupato")},
                   {int(TableSituation::Ordered), QStringLiteral("Da servire")},
                   {int(TableSituation::Served), QStringLiteral("Servito")},
                   {int(TableSituation::BillRequested), QStringLiteral("Conto richiesto")},
                   {int(TableSituation::BillIssued), QStringLiteral("Conto emesso")},
                   {int(TableSituation::Reserved), QStringLiteral("Prenotato")}}),
        error);
}

bool insertTipiDocumento(QSqlDatabase &db, QString *error)
{
    // The description is also the key of the type's counter and report file in the settings
    // file, and the report file's name: plain words only.
    return fnInsertRows(db, QStringLiteral("tblTipiDocumento"),
                        fieldList({"IDTipoDocumento", "sDescrizione"}),
                        described({{DocumentoFattura, QStringLiteral("Fattura")},
                                   {DocumentoPreventivo, QStringLiteral("Preventivo")},
                                   {DocumentoScontrino, QStringLiteral("Scontrino")},
                                   {DocumentoTrasporto, QStringLiteral("Documento di Trasporto")},
                                   {DocumentoProforma, QStringLiteral("Fattura Proforma")},
                                   {DocumentoFatturaAcquisto, QStringLiteral("Fattura Acquisto")}}),
                        error);
}

// The payment types that come with the database, with the method an electronic invoice names
// for each: cash, debit card and credit card (both "payment card"), cheque, transfer; meal
// vouchers are settled as cash.
struct PaymentType
{
    // Written to IDTipoPagamento; only cash uses a named constant, the others are the literal keys
    // 2 to 6.
    int key;
    const char *description;
    // Stored in sModalitaPagamento when the rows are inserted, and used again by
    // fnPaymentMethodStatements.
    const char *method;
};
// insertTipiPagamento and fnPaymentMethodStatements both read this table, so a type added here is
// inserted in new databases and also gets its own update statement.
constexpr PaymentType PaymentTypes[] = {
    {PagamentoContanti, "Contanti", "MP01"}, {2, "Bancomat", "MP08"},
    {3, "Carta di Credito", "MP08"},         {4, "Assegno", "MP02"},
    {5, "Bonifico Bancario", "MP05"},        {6, "Buoni Pasto", "MP01"},
};

bool insertTipiPagamento(QSqlDatabase &db, QString *error)
{
    QList<QVariantList> rows;
    for (const PaymentType &type : PaymentTypes)
        rows << QVariantList{type.key, QString::fromLatin1(type.description),
                             QString::fromLatin1(type.method)};
    return fnInsertRows(db, QStringLiteral("tblTipiPagamento"),
                        fieldList({"IDTipoPagamento", "sDescrizione", "sModalitaPagamento"}), rows,
                        error);
}

// Keys are the plain numbers 1 to 8, in the order listed.
bool insertTipiScadenza(QSqlDatabase &db, QString *error)
{
    return fnInsertRows(db, QStringLiteral("tblTipiScadenza"),
                        fieldList({"IDTipoScadenza", "sDescrizione"}),
                        described({{1, QStringLiteral("Pagamento")},
                                   {2, QStringLiteral("Incasso")},
                                   {3, QStringLiteral("Ordine Fornitore")},
                                   {4, QStringLiteral("Consegna Merce")},
                                   {5, QStringLiteral("Appuntamento")},
                                   {6, QStringLiteral("Prenotazione")},
                                   {7, QStringLiteral("Scadenza Fiscale")},
                                   {8, QStringLiteral("Promemoria")}}),
                        error);
}

bool insertAzienda(QSqlDatabase &db, QString *error)
{
    // No account yet: the user sets name and password in the company screen. Until then the
    // automatic login lets the owner in.
    return fnInsertRows(
        db, QStringLiteral("tblAzienda"),
        fieldList({"IDAzienda", "sCognomeRS", "sUsername", "sPassword", "sConferma", "bAutoLogin"}),
        {{AziendaPrincipale, QStringLiteral("La Mia Trattoria"), QString(), QString(), QString(),
          true}},
        error);
}

// The services class comes first and is the only locked one. Each course then takes the next key
// through the pre-increment: Antipasti gets ClasseServizi + 1, and the eleventh course, Amari e
// Liquori, gets ClasseServizi + 11.
bool insertClassi(QSqlDatabase &db, QString *error)
{
    const QStringList fields = fieldList({"IDClasse", "sDescrizione", "bLocked", "sNote"});
    QList<QVariantList> rows;
    rows << QVariantList{ClasseServizi, QStringLiteral("Servizi"), true,
                         QStringLiteral("Coperto e servizi: voci senza magazzino.")};
    int id = ClasseServizi;
    for (const QString &course :
         {QStringLiteral("Antipasti"), QStringLiteral("Primi Piatti"),
          QStringLiteral("Secondi Piatti"), QStringLiteral("Contorni"), QStringLiteral("Pizze"),
          QStringLiteral("Dolci"), QStringLiteral("Frutta"), QStringLiteral("Bevande"),
          QStringLiteral("Vini"), QStringLiteral("Caffetteria"),
          QStringLiteral("Amari e Liquori")}) {
        rows << QVariantList{++id, course, false, QString()};
    }
    return fnInsertRows(db, QStringLiteral("tblClassi"), fields, rows, error);
}

bool insertAliquoteIVA(QSqlDatabase &db, QString *error)
{
    const QStringList fields =
        fieldList({"IDAliquotaIVA", "sDescrizione", "dPercentuale", "sNote", "sNatura"});
    // Only the exempt rate carries a nature code; the others leave sNatura empty.
    const QList<QVariantList> rows = {
        {1, QStringLiteral("Ordinaria 22%"), 22.0, QString(), QString()},
        {2, QStringLiteral("Ridotta 10%"), 10.0,
         QStringLiteral("Somministrazione di alimenti e bevande."), QString()},
        {3, QStringLiteral("Ridotta 5%"), 5.0, QString(), QString()},
        {4, QStringLiteral("Minima 4%"), 4.0, QString(), QString()},
        {5, QStringLiteral("Esente"), 0.0, QStringLiteral("Operazione esente da I.V.A."),
         QStringLiteral("N4")},
    };
    return fnInsertRows(db, QStringLiteral("tblAliquoteIVA"), fields, rows, error);
}

bool insertUnitaDiMisura(QSqlDatabase &db, QString *error)
{
    const QStringList fields =
        fieldList({"IDUnitaDiMisura", "sDescrizione", "sAbbreviazione", "sNote"});
    const std::pair<QString, QString> units[] = {
        {QStringLiteral("Pezzo"), QStringLiteral("PZ")},
        {QStringLiteral("Porzione"), QStringLiteral("PO")},
        {QStringLiteral("Coperto"), QStringLiteral("CP")},
        {QStringLiteral("Chilogrammo"), QStringLiteral("KG")},
        {QStringLiteral("Grammo"), QStringLiteral("GR")},
        {QStringLiteral("Litro"), QStringLiteral("LT")},
        {QStringLiteral("Centilitro"), QStringLiteral("CL")},
        {QStringLiteral("Bottiglia"), QStringLiteral("BT")},
        {QStringLiteral("Bicchiere"), QStringLiteral("BI")},
        {QStringLiteral("Confezione"), QStringLiteral("CF")},
    };
    QList<QVariantList> rows;
    // The pre-increment numbers the units from 1, so Pezzo is 1 and Confezione is 10.
    int id = 0;
    for (const auto &[name, abbreviation] : units)
        rows << QVariantList{++id, name, abbreviation, QString()};
    return fnInsertRows(db, QStringLiteral("tblUnitaDiMisura"), fields, rows, error);
}

bool insertTitoli(QSqlDatabase &db, QString *error)
{
    const QStringList fields = fieldList({"IDTitolo", "sDescrizione", "sNote"});
    QList<QVariantList> rows;
    // Numbered from 1 in list order: Sig. is 1 and Spett.le is 13.
    int id = 0;
    for (const QString &title :
         {QStringLiteral("Sig."), QStringLiteral("Sig.ra"), QStringLiteral("Sig.na"),
          QStringLiteral("Dott."), QStringLiteral("Dott.ssa"), QStringLiteral("Avv."),
          QStringLiteral("Ing."), QStringLiteral("Arch."), QStringLiteral("Prof."),
          QStringLiteral("Prof.ssa"), QStringLiteral("Rag."), QStringLiteral("Geom."),
          QStringLiteral("Spett.le")}) {
        rows << QVariantList{++id, title, QString()};
    }
    return fnInsertRows(db, QStringLiteral("tblTitoli"), fields, rows, error);
}

} // namespace

// Builds one statement from the table and field names and binds only the values. For example,
// tblTitoli with three fields gives "INSERT INTO tblTitoli (IDTitolo, sDescrizione, sNote) VALUES
// (?, ?, ?)". The statement is prepared once and executed once per row. An empty row list still
// prepares it, inserts nothing and returns true. error may be null.
bool fnInsertRows(QSqlDatabase &db, const QString &table, const QStringList &fields,
                  const QList<QVariantList> &rows, QString *error)
{
    QStringList marks;
    for (qsizetype i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                        fields.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                        marks.join(QStringLiteral(", ")) + QLatin1Char(')');

    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        if (error)
            *error = table + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    for (const QVariantList &row : rows) {
        // Checked only in debug builds. In release a row of the wrong length is bound as it
        // stands.
        Q_ASSERT(row.size() == fields.size());
        for (qsizetype i = 0; i < row.size(); ++i) {
            // Empty strings must reach the database as '' and not as NULL.
            const QVariant &value = row.at(i);
            // QString() is a null string, and the helpers use it for blank text. Bools are bound
            // as the integers 1 and 0.
            if (value.typeId() == QMetaType::QString && value.toString().isNull())
                query.bindValue(int(i), QStringLiteral(""));
            else if (value.typeId() == QMetaType::Bool)
                query.bindValue(int(i), value.toBool() ? 1 : 0);
            else
                query.bindValue(int(i), value);
        }
        // Stops at the first failing row. Rows already executed in this call are not undone here.
        if (!query.exec()) {
            if (error)
                *error = table + QStringLiteral(": ") + query.lastError().text();
            return false;
        }
    }
    return true;
}

bool fnInsertFixedRows(QSqlDatabase &db, QString *error)
{
    // The && chain runs the tables in this order and stops at the first helper that returns false.
    // Later tables are then left untouched, and *error holds the failing table's message.
    return insertCategorie(db, error) && insertSituazioni(db, error) &&
           insertTipiDocumento(db, error) && insertTipiPagamento(db, error) &&
           insertTipiScadenza(db, error) && insertAzienda(db, error) && insertClassi(db, error) &&
           insertAliquoteIVA(db, error) && insertUnitaDiMisura(db, error) &&
           insertTitoli(db, error);
}

// Returns the statements without running them, one per payment type. The COALESCE condition fills
// a method only where it is NULL or empty and keeps any method already set, so running them again
// changes nothing. For key 2 the result is "UPDATE tblTipiPagamento SET sModalitaPagamento =
// 'MP08' WHERE IDTipoPagamento = 2 AND COALESCE(sModalitaPagamento, '') = ''". The values come
// from the fixed table and are written into the text with arg rather than bound.
QStringList fnPaymentMethodStatements()
{
    QStringList statements;
    for (const PaymentType &type : PaymentTypes)
        statements << QStringLiteral(
                          "UPDATE tblTipiPagamento SET sModalitaPagamento = '%1' WHERE "
                          "IDTipoPagamento = %2 AND COALESCE(sModalitaPagamento, '') = ''")
                          .arg(QString::fromLatin1(type.method))
                          .arg(type.key);
    return statements;
}

} // namespace mdlFixedRows
