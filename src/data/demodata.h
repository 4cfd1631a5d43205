#pragma once

#include <QDate>
#include <QString>

class QSqlDatabase;

// A sample restaurant for trying the program at once: two dining rooms with their tables (one
// occupied with orders, one occupied without, one reserved for tonight), waiters, customers and
// suppliers, a menu of about forty items with stock in the warehouses (a few under their
// minimum), set menus, three agenda entries and the cash ledger of last year and this year. The
// document counters follow whatever documents the sample holds.
namespace mdlDemoData {

// The two rooms the sample tables stand in (tblTavoli.iSala).
inline constexpr int SalaPrincipale = 0; // room A
inline constexpr int Saletta = 1;        // room B

// The first day of the sample's fiscal documents: thirty days ago. From then to yesterday the
// evenings' takings are receipts and invoices, each with its cash movement and stock movements.
QDate fnDocumentsFrom();

// Writes the sample restaurant into a main database that holds the fixed rows and nothing else.
// Runs inside the caller's transaction; dates are relative to today. False with *error set on
// the first failure.
bool fnInsertDemoRestaurant(QSqlDatabase &db, QString *error);

} // namespace mdlDemoData
