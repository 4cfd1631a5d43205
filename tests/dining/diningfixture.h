/*
 * Builds dining-room test data by writing rows straight into a TestDatabase, reads single values
 * back, and answers modal dialogs for the tests. Each insert runs inside QVERIFY, so a failed
 * statement fails the running test and returns from the helper; this is why the helpers return
 * void. field and orderCount read back what the screens wrote. DialogDriver installs a
 * DialogRunner hook for as long as it lives, counting each dialog and recording its object name
 * before the handler decides the result.
 */
#pragma once

#include "settings/dialogrunner.h"
#include "support/testdatabase.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTest>
#include <QVariant>

#include <functional>

// Rows of the dining tables for the tests, written straight into the test database.
namespace diningFixture {

// One row of tblTavoli; fields left alone keep the values of a free table.
struct Table
{
    // id defaults to 1, so a test inserting one table refers to it as table 1; a second table must
    // set its own id and number.
    qint64 id = 1;
    int room = 0;
    int number = 1;
    int situation = 0;
    QString type = QStringLiteral("A");
    int seats = 4;
    int leftPixels = 0;
    int topPixels = 0;
    qint64 waiter = 0;
    qint64 occupant = 0;
    int covers = 0;
    QString since = {};
    qint64 reservedFor = 0;
    int reservedCovers = 0;
    QDate reservedDate = {};
    QString reservedFrom = {};
    QString reservedTo = {};
};

// Positions are stored multiplied by 15.0, so leftPixels 100 becomes cxLeft 1500.0, which the drag
// tests compare against. An invalid reservedDate is bound as a null value rather than as an empty
// string.
inline void insertTable(const TestDatabase &db, const Table &t)
{
    QVERIFY(db.exec(
        QStringLiteral(
            "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDSituazione, sTipo, iCoperti, "
            "cxLeft, cyTop, IDCameriere, IDOccupato, iCopertiOccupato, tmOccupato, IDPrenotato, "
            "iCopertiPrenotato, dtPrenotato, tmPrenotatoDalle, tmPrenotatoAlle) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {t.id, t.room, t.number, t.situation, t.type, t.seats, t.leftPixels * 15.0,
         t.topPixels * 15.0, t.waiter, t.occupant, t.covers, t.since, t.reservedFor,
         t.reservedCovers,
         t.reservedDate.isValid() ? QVariant(t.reservedDate.toString(Qt::ISODate)) : QVariant(),
         t.reservedFrom, t.reservedTo}));
}

inline void insertPerson(const TestDatabase &db, qint64 id, int category, const QString &surname,
                         const QString &name = QString(), const QString &code = QString())
{
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, "
                                   "sCognomeRS, sNome, sCodiceInterno) VALUES (?, ?, ?, ?, ?)"),
                    {id, category, surname, name, code}));
}

inline void insertOrder(const TestDatabase &db, qint64 id, qint64 table)
{
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, "
                                   "sDescrizione, dQuantita) VALUES (?, ?, 'Acqua', 1)"),
                    {id, table}));
}

// name is pasted into the SQL text and is not bound, so it must be a column of tblTavoli; only the
// table id is a parameter.
inline QVariant field(const TestDatabase &db, qint64 table, const QString &name)
{
    return db.scalar(QStringLiteral("SELECT ") + name +
                         QStringLiteral(" FROM tblTavoli WHERE IDTavolo = ?"),
                     {table});
}

inline int orderCount(const TestDatabase &db, qint64 table)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM tblOrdinazioni WHERE IDTavolo = ?"), {table})
        .toInt();
}

// Drives every modal dialog through handler while it lives; the handler returns the result.
class DialogDriver
{
public:
    explicit DialogDriver(const std::function<int(QDialog *)> &handler)
    {
        // The lambda captures this, so shown and names are updated on the driver itself; the
        // driver must outlive every dialog shown while it is installed.
        DialogRunner::fnInstall([this, handler](QDialog *dialog) {
            ++shown;
            names << dialog->objectName();
            return handler(dialog);
        });
    }
    // An empty function is installed on destruction, so a later test does not reach a handler that
    // refers to a destroyed driver.
    ~DialogDriver() { DialogRunner::fnInstall({}); }

    // shown counts every dialog the hook saw; names keeps their object names in the order they
    // were shown.
    int shown = 0;
    QStringList names;
};

} // namespace diningFixture
