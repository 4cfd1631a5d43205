#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;

// The rows every new main database comes with: the fixed tables (categories, table situations,
// document, payment and agenda types), the company row and the starting lookup tables (classes,
// VAT rates, units of measure, titles). The program itself never adds rows to the fixed tables.
namespace mdlFixedRows {

// Keys of fixed rows that the program relies on.
inline constexpr int CategoriaClienti = 1;
inline constexpr int CategoriaFornitori = 2;
inline constexpr int CategoriaContatti = 3;
inline constexpr int CategoriaCamerieri = 4;
inline constexpr int CategoriaPersonale = 5;

// The situation of a table (IDSituazione). Which moves lead from one to another is known only to
// the dining model (mdlTavoli::fnSituationAfter).
enum class TableSituation {
    Free = 0,
    Occupied = 1, // seated, nothing ordered
    Ordered = 2,  // orders not all served
    Served = 3,   // every order served
    BillRequested = 4,
    BillIssued = 5,
    Reserved = 6,
};
inline constexpr int TableSituationCount = 7;

inline constexpr int DocumentoFattura = 1;         // sale: unloads warehouse 1, money in
inline constexpr int DocumentoPreventivo = 2;      // moves neither stock nor cash
inline constexpr int DocumentoScontrino = 3;       // sale, the only type without holder
inline constexpr int DocumentoTrasporto = 4;       // moves neither stock nor cash
inline constexpr int DocumentoProforma = 5;        // moves neither stock nor cash
inline constexpr int DocumentoFatturaAcquisto = 6; // purchase: loads warehouse 1, money out

inline constexpr int PagamentoContanti = 1; // cash: what the drawer holds

inline constexpr int ClasseServizi = 1; // protected class of services kept without stock

inline constexpr int AziendaPrincipale = 1;

// Writes every fixed row into an empty main database whose tables exist. Runs inside the
// caller's transaction; false with *error set on the first failure.
bool fnInsertFixedRows(QSqlDatabase &db, QString *error);

// Inserts rows into a table with one prepared statement: each row holds one value per field,
// in the order of fields. Table and field names come from the code, values are bound.
bool fnInsertRows(QSqlDatabase &db, const QString &table, const QStringList &fields,
                  const QList<QVariantList> &rows, QString *error);

// The statements that give the payment types that come with the database the method electronic
// invoices name for them, where none is set (the upgrade of an older database).
QStringList fnPaymentMethodStatements();

} // namespace mdlFixedRows
