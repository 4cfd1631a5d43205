/*
 * Takes the table's hold through the main database's dialect when built, asking who holds it when
 * refused; the destructor releases only a hold actually taken.
 */
#include "tablehold.h"

#include "mdldatabase.h"
#include "sqldialect.h"

TableHold::TableHold(qint64 idTavolo)
    : m_idTavolo(idTavolo)
{
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    const SqlDialect &dialect = mdlDatabase::fnDialect(db);
    m_held = dialect.tryHold(db, idTavolo);
    if (!m_held)
        m_holder = dialect.holderOf(db, idTavolo);
}

TableHold::~TableHold()
{
    if (!m_held)
        return;
    QSqlDatabase db = mdlDatabase::fnMainDatabase();
    mdlDatabase::fnDialect(db).releaseHold(db, m_idTavolo);
}
