/*
 * Tests the database builder and the in-code schema by building three SQLite files once in a
 * temporary folder and reading them back with plain SQL. The three files are a main database with
 * fixed rows only, a main database that also holds a sample restaurant, and a print database.
 * Every read and write goes through run, which opens its own uniquely named QSQLITE connection for
 * one statement and removes it again, so no test keeps a connection open. The tests compare each
 * file's columns with the definitions from mdlSchema, check the fixed lookup rows, the rules for
 * existing or unreachable paths, and how the sample rows agree across tables. Tests that change
 * data build a file of their own in a fresh QTemporaryDir, except printTables, which writes to the
 * shared print file and empties the table afterwards.
 */
#include "data/databasebuilder.h"
#include "data/schema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The field names a table must have, in the order of its columns, separated by blanks.
QStringList fields(const char *names)
{
    // SkipEmptyParts drops the pieces left by doubled or trailing blanks, so "a  b " gives {"a",
    // "b"}, not four names.
    return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Runs one statement on a database file through a connection of its own and returns every row
// by column name, or nothing when the statement fails (*ok tells which). Values are bound.
QList<QVariantMap> run(const QString &path, const QString &sql, const QVariantList &values = {},
                       bool *ok = nullptr)
{
    // The static counter gives every call a new connection name: the first call uses
    // "tst_schema_1", the next "tst_schema_2". Two calls never share a connection, and
    // createDatabasesMakesFoldersAndBothFiles relies on this prefix to tell these connections from
    // any the builder might leave.
    static int counter = 0;
    const QString name = QStringLiteral("tst_schema_") + QString::number(++counter);
    QList<QVariantMap> rows;
    // Stays false when the file cannot be opened, so the caller then gets no rows and *ok reports
    // failure.
    bool done = false;
    {
        // The database and query objects live only inside this block, so they are destroyed before
        // removeDatabase below; Qt warns that a connection is still in use if a QSqlDatabase
        // object still refers to it at removal.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            // The result of prepare is not checked; a statement that cannot be prepared fails at
            // exec and is reported there.
            query.prepare(sql);
            // Values bind positionally, the first value to the first "?" and so on.
            for (const QVariant &v : values)
                query.addBindValue(v);
            done = query.exec();
            // A write or a failed statement has no result set, so next() is false at once and rows
            // stays empty.
            while (query.next()) {
                QVariantMap row;
                const QSqlRecord record = query.record();
                // Each row is keyed by column name, so a later column with the same name replaces
                // an earlier one; the joined queries below give their extra columns AS aliases
                // (itemName, itemCode, ...) for this reason.
                for (int i = 0; i < record.count(); ++i)
                    row.insert(record.fieldName(i), query.value(i));
                rows << row;
            }
            // The warning is printed only when the caller passed no ok pointer; callers that ask
            // for ok expect some statements to fail, such as the refused duplicate key, and check
            // the result themselves.
            if (!done && !ok)
                qWarning() << sql << query.lastError().text();
        }
        db.close();
    }
    // Only after the block above has ended does no handle to the connection remain, so it can be
    // dropped here.
    QSqlDatabase::removeDatabase(name);
    if (ok)
        *ok = done;
    return rows;
}

// Runs a statement that writes; true when it succeeded.
bool execute(const QString &path, const QString &sql, const QVariantList &values = {})
{
    // ok is left false if the file cannot be opened or the statement fails; any rows returned are
    // discarded.
    bool ok = false;
    run(path, sql, values, &ok);
    return ok;
}

// Returns the value of a single-column query, or a null QVariant when there is no row. A null
// value reads as 0 through toInt and as an empty string through toString.
QVariant scalar(const QString &path, const QString &sql, const QVariantList &values = {})
{
    const QList<QVariantMap> rows = run(path, sql, values);
    // QVariantMap orders its keys by name, so first() is the alphabetically first column and not
    // the first one selected; this is only the selected value when the query returns one column,
    // as every caller's does.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True for a two-digit hour 00 to 23 and a two-digit minute 00 to 59, separated by a dot or a
// colon. For example "19.30" and "07:05" match, while "24:00", "7:05" and the empty string do not.
bool isTime(const QString &text)
{
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3])[.:][0-5][0-9]$"));
    return time.match(text).hasMatch();
}

} // namespace

// QTest runs each private slot as a test in the order declared, and each slot ending in _data
// supplies the rows for the slot of the same name without it. The paths in the fields below are
// set by initTestCase and are shared by all tests that only read.
class tst_Schema : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test; if it fails, QTest runs no other test, so every later test may
    // assume all three files exist.
    void initTestCase();

    void mainTables_data();
    void mainTables();
    void lookupByName();
    void defaultsOfAFreshRow();
    void blankRowsAreNullButEmptyTextStays();

    void fixedKeys_data();
    void fixedKeys();
    void namesOtherCodeReliesOn();
    void protectedClass();
    void companyRow();
    void lookupTables();
    void textsWithinEntryLimits_data();
    void textsWithinEntryLimits();

    void printTables_data();
    void printTables();

    void existingFileIsLeftAlone();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();
    void createDatabasesMakesFoldersAndBothFiles();

    void demoPersons();
    void demoDiningRooms();
    void demoOrders();
    void demoMenuItems();
    void demoStockMovements();
    void demoSetMenus();
    void demoCountersFollowItsDocuments();

private:
    // Holds the three shared files and deletes them with the folder when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    QString m_main; // fixed rows only
    QString m_demo; // fixed rows and the sample restaurant
    // Print database, whose tables have no key; printTables writes to it and removes its rows
    // again.
    QString m_print;
};

void tst_Schema::initTestCase()
{
    // Without the temporary folder no file can be built, so the whole run stops here.
    QVERIFY(m_dir.isValid());
    m_main = m_dir.filePath(QStringLiteral("main.db"));
    m_demo = m_dir.filePath(QStringLiteral("demo.db"));
    m_print = m_dir.filePath(QStringLiteral("print.db"));
    QString error;
    // The second argument decides whether the sample restaurant is added: false for m_main, true
    // for m_demo. error carries the builder's message into the failure output.
    QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(m_main, false, &error), qPrintable(error));
    QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(m_demo, true, &error), qPrintable(error));
    QVERIFY2(mdlDatabaseBuilder::fnCreatePrintDatabase(m_print, &error), qPrintable(error));
}

// ---- Main database ------------------------------------------------------------------------

void tst_Schema::mainTables_data()
{
    // expected lists the columns in file order without the sort columns, and hasKey says whether
    // the first of them is the primary key.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("hasKey");

    // Adds one data row named after the table; hasKey is true unless given, and only tblComuni and
    // tblProgressivi pass false.
    const auto row = [](const char *table, const char *names, bool hasKey = true) {
        QTest::newRow(table) << QString::fromLatin1(table) << fields(names) << hasKey;
    };
    row("tblAliquoteIVA", "IDAliquotaIVA sDescrizione dPercentuale sNote sNatura");
    row("tblAnagrafiche",
        "IDAnagrafica sCodiceInterno IDCategoria IDTitolo sCognomeRS sNome sIndirizzo sCitta "
        "sCap sProvincia sRegione sNazione sTelefono sTelefax sCellulare sEMail sSitoWeb sSesso "
        "dtDataDiNascita sLuogoDiNascita bNascitaEstero sCodiceFiscale sPartitaIVA sCCIAA "
        "sRegistroIVA sNote sCodiceDestinatario sPEC sPaese");
    row("tblAzienda",
        "IDAzienda sCognomeRS sNome sIndirizzo sCitta sCap sProvincia sRegione sNazione "
        "sTelefono sTelefax sCellulare sEMail sSitoWeb sCodiceFiscale sPartitaIVA sCCIAA "
        "sRegistroIVA sUsername sPassword sConferma bAutoLogin IDVoceCoperto "
        "bAddebitaCoperto sRegimeFiscale sREAUfficio sREANumero lProgressivoInvio");
    row("tblCategorie", "IDCategoria sDescrizione");
    row("tblClassi", "IDClasse sDescrizione bLocked sNote IDReparto");
    row("tblComande",
        "IDComanda IDTavolo IDReparto sReparto sDestinazione sContenuto sOpzioni tmCreata iStato "
        "iTentativi iErrore sErrore tmProssimo sPresaDa tmPresa tmStampata");
    // The list of towns has no key column, so the keys found in the file must be empty.
    row("tblComuni", "sComune sCap sProvincia sRegione sCodiceCatastale", false);
    row("tblDestinatari", "IDDestinatario IDEMail IDAnagrafica");
    row("tblDocumentiFiscali",
        "IDDocumentoFiscale IDTipoDocumento lNumero dtData IDIntestatario IDTipoPagamento "
        "dTotaleRighe dTotaleIVA dSconto dImportoDovuto bDefinitivo sNote bNumeroDoppio "
        "iCoperti lProgressivoInvio");
    row("tblChiusure",
        "IDChiusura lNumero dtDal dtAl sMomento dFondoCassa dContantiAttesi dContato bContato "
        "dIncasso dImponibile dIVA dSconti lCoperti");
    row("tblChiusureVoci", "IDChiusuraVoce IDChiusura iSezione lChiave sDescrizione sDettaglio "
                           "lConteggio lPrimo lUltimo "
                           "dAliquota dImporto dImportoUscita dtData");
    row("tblEMail", "IDEMail dtData sOggetto sCorpo sAllegato");
    row("tblMenu", "IDMenu sDescrizione sCodiceInterno sCodiceABarre dPrezzo sNote");
    row("tblMovimentiCassa",
        "IDMovimentoCassa dtData sDescrizione IDAnagrafica IDCameriere IDDocumentoFiscale "
        "IDTipoPagamento dDare dAvere sNote");
    row("tblMovimentiMagazzino",
        "IDMovimentoMagazzino IDVoceDiMenu dtData iMagazzino dQuantitaIN dQuantitaOUT "
        "sDescrizione");
    row("tblOrdinazioni",
        "IDOrdinazione IDTavolo IDOccupato IDVoceDiMenu IDMenu sCodiceInterno sDescrizione "
        "sCodiceABarre dPrezzo dQuantita dQuantitaEvasa bEvaso dTotale IDUnitaDiMisura "
        "IDAliquotaIVA sNote dQuantitaInviata dQuantitaFatturata iPosizione");
    row("tblRighe",
        "IDRiga IDDocumentoFiscale sCodiceInterno sDescrizione sCodiceABarre dPrezzo dQuantita "
        "dTotale IDUnitaDiMisura IDAliquotaIVA IDVoceDiMenu");
    // The document counters have no single key column; they are matched by type and year in
    // demoCountersFollowItsDocuments.
    row("tblProgressivi", "IDTipoDocumento iAnno lNumero", false);
    row("tblReparti",
        "IDReparto sDescrizione sDestinazione iLarghezza iCodePage bSenzaTaglio bCicalino "
        "bSenzaStato bPredefinito sNote");
    row("tblScadenze",
        "IDScadenza IDUtente IDTipoScadenza dtData sOra sDescrizione sNote iPreavvisoGG "
        "dtDataAvviso bFatto");
    row("tblSituazioni", "IDSituazione sDescrizione");
    row("tblTavoli",
        "IDTavolo iSala iNumero sTipo cxLeft cyTop iCoperti IDSituazione IDCameriere IDOccupato "
        "iCopertiOccupato tmOccupato IDPrenotato iCopertiPrenotato dtPrenotato tmPrenotatoDalle "
        "tmPrenotatoAlle");
    row("tblTipiDocumento", "IDTipoDocumento sDescrizione");
    row("tblTipiPagamento", "IDTipoPagamento sDescrizione sModalitaPagamento");
    row("tblTipiScadenza", "IDTipoScadenza sDescrizione");
    row("tblTitoli", "IDTitolo sDescrizione sNote");
    row("tblUnitaDiMisura", "IDUnitaDiMisura sDescrizione sAbbreviazione sNote");
    row("tblVociAssociate",
        "IDVoceAssociata IDMenu IDVoceDiMenu sCodiceInterno sDescrizione sCodiceABarre dPrezzo "
        "dQuantita dTotale IDUnitaDiMisura IDAliquotaIVA");
    row("tblVociDiMenu",
        "IDVoceDiMenu sDescrizione sCodiceInterno sCodiceABarre IDClasse sIngredienti dPrezzo "
        "sImmagine IDAliquotaIVA IDUnitaDiMisura dScorta1 dScorta2 dScorta3 dMinima");
}

void tst_Schema::mainTables()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);
    QFETCH(bool, hasKey);

    const QList<QVariantMap> columns = run(
        m_main, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY cid"), {table});
    QStringList names;
    QStringList sortColumns;
    QStringList keys;
    for (const QVariantMap &c : columns) {
        const QString name = c.value(QStringLiteral("name")).toString();
        // Sort columns are taken out of the list and kept apart in file order, so expected only
        // has to name the real fields.
        if (mdlSchema::fnIsSortColumn(name)) {
            sortColumns << name;
            continue;
        }
        names << name;
        // Every key column is collected, so a key spread over two columns would give a list of two
        // and fail the comparison below.
        if (c.value(QStringLiteral("pk")).toInt() != 0)
            keys << names.last();
    }
    QCOMPARE(names, expected);
    QCOMPARE(keys, hasKey ? QStringList{expected.first()} : QStringList());

    // The definitions in code agree with the file; each sorted field has its sort column.
    const TableDef *def = mdlSchema::fnFindTable(table);
    QVERIFY(def);
    // keyField gives an empty string for a table without a key, matching the file's lack of a
    // primary key.
    QCOMPARE(def->keyField(), hasKey ? expected.first() : QString());
    QStringList expectedSortColumns;
    // The sort columns must appear in the file in the same order as the definition lists its
    // sorted fields.
    for (const QString &field : def->sortedFields)
        expectedSortColumns << mdlSchema::fnSortColumn(*def, field);
    QCOMPARE(sortColumns, expectedSortColumns);
}

void tst_Schema::lookupByName()
{
    // The code defines 29 main tables, the same number as the rows of mainTables_data; the queries
    // below check that the file has those 29 plus exactly one key block table.
    QCOMPARE(mdlSchema::fnMainTables().size(), 29);
    // The 29 tables of the data, and beside them the counts of their used keys.
    QCOMPARE(scalar(m_main, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                           "'table' AND name <> '") +
                                mdlSchema::KeyBlockTable + QLatin1Char('\''))
                 .toInt(),
             29);
    QCOMPARE(scalar(m_main, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                           "'table' AND name = '") +
                                mdlSchema::KeyBlockTable + QLatin1Char('\''))
                 .toInt(),
             1);

    // Lookups ignore case: "TBLTAVOLI" and "CXLEFT" still find their definitions, and the
    // definitions keep the spelling stored in code.
    const TableDef *tavoli = mdlSchema::fnFindTable(QStringLiteral("TBLTAVOLI"));
    QVERIFY(tavoli);
    QCOMPARE(tavoli->name, QStringLiteral("tblTavoli"));
    const FieldDef *left = tavoli->field(QStringLiteral("CXLEFT"));
    QVERIFY(left);
    QCOMPARE(left->name, QStringLiteral("cxLeft"));
    QCOMPARE(left->type, FieldType::Single);
    // An unknown field or table gives a null pointer instead of a default definition.
    QVERIFY(!tavoli->field(QStringLiteral("cxRight")));
    QVERIFY(!mdlSchema::fnFindTable(QStringLiteral("tblNessuna")));
    // Print tables share names with main tables but are not main tables.
    QCOMPARE(mdlSchema::fnFindTable(QStringLiteral("tblAzienda"))->keyField(),
             QStringLiteral("IDAzienda"));

    // Entry limits the screens enforce.
    QCOMPARE(mdlSchema::fnFindTable(QStringLiteral("tblUnitaDiMisura"))
                 ->field(QStringLiteral("sAbbreviazione"))
                 ->size,
             2);
    // These sizes are the limits that textsWithinEntryLimits checks the stored rows against.
    QCOMPARE(mdlSchema::fnFindTable(QStringLiteral("tblVociDiMenu"))
                 ->field(QStringLiteral("sDescrizione"))
                 ->size,
             50);
}

// A row written with its key alone reads back 0, empty text and no date, as the screens expect
// of every field they do not write.
void tst_Schema::defaultsOfAFreshRow()
{
    // A file of its own, so the rows inserted here never reach the shared files other tests read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fresh.db"));
    QString error;
    QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(path, false, &error), qPrintable(error));

    for (const TableDef &table : mdlSchema::fnMainTables()) {
        // The first field is the key, or for tblComuni the town name, and it is the only one
        // written, so every other column takes its declared default.
        const QString first = table.fields.first().name;
        // A key far from the fixed rows; tblComuni has no key and gets its name only.
        const QVariant value = table.hasKey ? QVariant(9999) : QVariant(QStringLiteral("Zola"));
        // On failure the message names the table whose insertion was refused.
        QVERIFY2(execute(path,
                         QStringLiteral("INSERT INTO ") + table.name + QStringLiteral(" (") +
                             first + QStringLiteral(") VALUES (?)"),
                         {value}),
                 qPrintable(table.name));
        // Read back by the same value; exactly one row is expected, so 9999 must not clash with
        // any fixed row.
        const QList<QVariantMap> rows =
            run(path,
                QStringLiteral("SELECT * FROM ") + table.name + QStringLiteral(" WHERE ") + first +
                    QStringLiteral(" = ?"),
                {value});
        QVERIFY2(rows.size() == 1, qPrintable(table.name));
        // mid(1) skips the field that was written; each remaining field is checked against its
        // type.
        for (const FieldDef &field : table.fields.mid(1)) {
            const QVariant v = rows.first().value(field.name);
            const QString where = table.name + QLatin1Char('.') + field.name;
            // Text must be present and equal to the field's defaultText, which is empty for most
            // fields; dates must be NULL; every other type must be present and read as zero.
            switch (field.type) {
            case FieldType::Text:
                // Empty, or the text the field declares (a person's country: Italy).
                QVERIFY2(!v.isNull() && v.toString() == field.defaultText, qPrintable(where));
                break;
            case FieldType::Date:
                QVERIFY2(v.isNull(), qPrintable(where));
                break;
            default:
                QVERIFY2(!v.isNull() && v.toDouble() == 0.0, qPrintable(where));
                break;
            }
        }
    }

    // The key is the program's to give: a second row with the same key is refused.
    QVERIFY(!execute(path,
                     QStringLiteral("INSERT INTO tblTavoli (IDTavolo, iNumero) VALUES (9999, 5)")));
    // The refused insertion did not overwrite the earlier 9999 row: its iNumero is still the
    // default 0 and not 5.
    QCOMPARE(
        scalar(path, QStringLiteral("SELECT iNumero FROM tblTavoli WHERE IDTavolo = 9999")).toInt(),
        0);
}

// The start-up deletes rows whose name is NULL (an interrupted insertion) but keeps a row whose
// name is an empty string.
void tst_Schema::blankRowsAreNullButEmptyTextStays()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blank.db"));
    QString error;
    QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(path, false, &error), qPrintable(error));

    // The NULL name is accepted, so the column has no NOT NULL rule and an interrupted insertion
    // can leave such a row behind.
    QVERIFY(execute(path, QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) "
                                         "VALUES (1, NULL), (2, '')")));
    QVERIFY(execute(path, QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione) "
                                         "VALUES (1, NULL), (2, '')")));
    // The same deletions the start-up performs; they must remove row 1 and keep row 2.
    QVERIFY(execute(path, QStringLiteral("DELETE FROM tblAnagrafiche WHERE sCognomeRS IS NULL")));
    QVERIFY(execute(path, QStringLiteral("DELETE FROM tblVociDiMenu WHERE sDescrizione IS NULL")));

    // group_concat lists the keys that survived, so "2" means exactly the row with the empty name
    // is left.
    QCOMPARE(scalar(path, QStringLiteral("SELECT group_concat(IDAnagrafica) FROM tblAnagrafiche"))
                 .toString(),
             QStringLiteral("2"));
    QCOMPARE(scalar(path, QStringLiteral("SELECT group_concat(IDVoceDiMenu) FROM tblVociDiMenu"))
                 .toString(),
             QStringLiteral("2"));
}

// ---- Fixed rows ---------------------------------------------------------------------------

void tst_Schema::fixedKeys_data()
{
    // When exactly is true, the keys must equal required in ascending order; otherwise required
    // keys must be present among others the table may have.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QList<int>>("required");
    QTest::addColumn<bool>("exactly");

    // Customers (1) and waiters (4) are the categories the sample persons and table waiters are
    // checked against.
    QTest::newRow("categories: customers and waiters")
        << QStringLiteral("tblCategorie") << QStringLiteral("IDCategoria") << QList<int>{1, 4}
        << false;
    // Seven situations, 0 to 6, the range demoDiningRooms accepts for a table.
    QTest::newRow("situations 0 to 6")
        << QStringLiteral("tblSituazioni") << QStringLiteral("IDSituazione")
        << QList<int>{0, 1, 2, 3, 4, 5, 6} << true;
    QTest::newRow("document types 1 to 6")
        << QStringLiteral("tblTipiDocumento") << QStringLiteral("IDTipoDocumento")
        << QList<int>{1, 2, 3, 4, 5, 6} << true;
    QTest::newRow("payment types") << QStringLiteral("tblTipiPagamento")
                                   << QStringLiteral("IDTipoPagamento") << QList<int>{1} << false;
    QTest::newRow("agenda types") << QStringLiteral("tblTipiScadenza")
                                  << QStringLiteral("IDTipoScadenza") << QList<int>{1} << false;
}

// Every fixed row the program relies on is there, with a name to show.
void tst_Schema::fixedKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QList<int>, required);
    QFETCH(bool, exactly);

    // Keys come in ascending order because of the ORDER BY, which the exact comparison needs.
    QList<int> keys;
    QSet<QString> names;
    for (const QVariantMap &row :
         run(m_main, QStringLiteral("SELECT ") + key + QStringLiteral(", sDescrizione FROM ") +
                         table + QStringLiteral(" ORDER BY ") + key)) {
        keys << row.value(key).toInt();
        const QString name = row.value(QStringLiteral("sDescrizione")).toString();
        // trimmed() makes a description of blanks only count as missing.
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(table));
        // Lower-cased, so two descriptions that differ only in case count as one and fail the size
        // comparison below.
        names.insert(name.toLower());
    }
    // Descriptions are shown in sorted lists and, for document types, are settings keys.
    QCOMPARE(names.size(), keys.size());
    if (exactly) {
        QCOMPARE(keys, required);
    } else {
        for (int id : required)
            QVERIFY2(keys.contains(id), qPrintable(table + QLatin1Char(' ') + QString::number(id)));
    }
}

void tst_Schema::namesOtherCodeReliesOn()
{
    // A missing row gives a null value and so an empty string, which fails each comparison below.
    const auto name = [this](int id, const char *table, const char *key) {
        return scalar(m_main,
                      QStringLiteral("SELECT sDescrizione FROM ") + QString::fromLatin1(table) +
                          QStringLiteral(" WHERE ") + QString::fromLatin1(key) +
                          QStringLiteral(" = ?"),
                      {id})
            .toString();
    };
    QCOMPARE(name(1, "tblCategorie", "IDCategoria"), QStringLiteral("Clienti"));
    QCOMPARE(name(4, "tblCategorie", "IDCategoria"), QStringLiteral("Camerieri"));
    QCOMPARE(name(0, "tblSituazioni", "IDSituazione"), QStringLiteral("Libero"));
    QCOMPARE(name(6, "tblSituazioni", "IDSituazione"), QStringLiteral("Prenotato"));
    // Type 3 is the receipt, the only document without holder.
    QCOMPARE(name(3, "tblTipiDocumento", "IDTipoDocumento"), QStringLiteral("Scontrino"));

    // The descriptions are settings keys and report file names: nothing an INI key or a file
    // name cannot hold.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z ]*$"));
    // The pattern requires a leading letter followed only by ASCII letters and blanks, so digits,
    // punctuation and accented letters are rejected.
    for (const QVariantMap &row :
         run(m_main, QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento"))) {
        const QString text = row.value(QStringLiteral("sDescrizione")).toString();
        QVERIFY2(plain.match(text).hasMatch(), qPrintable(text));
    }
}

void tst_Schema::protectedClass()
{
    const QList<QVariantMap> rows =
        run(m_main, QStringLiteral("SELECT IDClasse, bLocked FROM tblClassi ORDER BY IDClasse"));
    // More than five classes exist, and of all of them only class 1 is locked.
    QVERIFY(rows.size() > 5);
    for (const QVariantMap &row : rows) {
        const int id = row.value(QStringLiteral("IDClasse")).toInt();
        QCOMPARE(row.value(QStringLiteral("bLocked")).toInt(), id == 1 ? 1 : 0);
    }
}

void tst_Schema::companyRow()
{
    const QList<QVariantMap> rows = run(m_main, QStringLiteral("SELECT * FROM tblAzienda"));
    // Exactly one company row, with key 1 and a non-empty name.
    QCOMPARE(rows.size(), 1);
    const QVariantMap &row = rows.first();
    QCOMPARE(row.value(QStringLiteral("IDAzienda")).toInt(), 1);
    QVERIFY(!row.value(QStringLiteral("sCognomeRS")).toString().isEmpty());
    // Automatic login is on for a fresh database.
    QCOMPARE(row.value(QStringLiteral("bAutoLogin")).toInt(), 1);
    // Each credential must be an empty string, not NULL; a NULL would fail the first check.
    for (const char *credential : {"sUsername", "sPassword", "sConferma"}) {
        const QVariant v = row.value(QString::fromLatin1(credential));
        QVERIFY2(!v.isNull() && v.toString().isEmpty(), credential);
    }
}

void tst_Schema::lookupTables()
{
    // Units: the lists show the abbreviation, two upper-case letters, one per unit.
    QSet<QString> abbreviations;
    // The pattern accepts one or two ASCII capitals, so "PZ" passes and "kg" or "ABC" do not.
    static const QRegularExpression upper(QStringLiteral("^[A-Z]{1,2}$"));
    for (const QVariantMap &row :
         run(m_main, QStringLiteral("SELECT sAbbreviazione FROM tblUnitaDiMisura"))) {
        const QString a = row.value(QStringLiteral("sAbbreviazione")).toString();
        QVERIFY2(upper.match(a).hasMatch(), qPrintable(a));
        // Each abbreviation may appear once, since the lists show it in place of the unit.
        QVERIFY2(!abbreviations.contains(a), qPrintable(a));
        abbreviations.insert(a);
    }
    QVERIFY(abbreviations.contains(QStringLiteral("PZ")));

    // VAT rates: whole numbers of at most two digits, the Italian ones among them.
    QList<double> rates;
    for (const QVariantMap &row :
         run(m_main, QStringLiteral("SELECT dPercentuale FROM tblAliquoteIVA"))) {
        const double rate = row.value(QStringLiteral("dPercentuale")).toDouble();
        // rate == int(rate) accepts whole numbers only: 22.0 passes, 5.5 fails.
        QVERIFY(rate >= 0 && rate < 100 && rate == int(rate));
        rates << rate;
    }
    // These four rates must each be present, whatever others the table holds.
    for (double rate : {22.0, 10.0, 4.0, 0.0})
        QVERIFY2(rates.contains(rate), qPrintable(QString::number(rate)));

    QVERIFY(scalar(m_main, QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt() > 0);
}

void tst_Schema::textsWithinEntryLimits_data()
{
    QTest::addColumn<bool>("demo");
    QTest::newRow("fixed rows") << false;
    QTest::newRow("sample restaurant") << true;
}

// No row the database comes with holds more than its screen lets the user type.
void tst_Schema::textsWithinEntryLimits()
{
    QFETCH(bool, demo);
    // The same check runs over the fixed-rows file and over the sample file.
    const QString path = demo ? m_demo : m_main;
    for (const TableDef &table : mdlSchema::fnMainTables()) {
        for (const FieldDef &field : table.fields) {
            // Only text fields with a declared size are checked; a size of 0 means no limit.
            if (field.type != FieldType::Text || field.size == 0)
                continue;
            // MAX(LENGTH(...)) is NULL for an empty table, which reads as 0 and passes; SQLite's
            // LENGTH counts characters, not bytes, for text.
            const QVariant longest =
                scalar(path, QStringLiteral("SELECT MAX(LENGTH(") + field.name +
                                 QStringLiteral(")) FROM ") + table.name);
            QVERIFY2(longest.toInt() <= field.size,
                     qPrintable(table.name + QLatin1Char('.') + field.name));
        }
    }
}

// ---- Print database -----------------------------------------------------------------------

void tst_Schema::printTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("expected");

    // Print tables take no key flag: printTables requires every column to be keyless.
    const auto row = [](const char *table, const char *names) {
        QTest::newRow(table) << QString::fromLatin1(table) << fields(names);
    };
    row("tblAzienda",
        "ID ApellidosRS Nombre Direccion Ciudad CP Provincia Telefono Telefax Movil EMail "
        "SitioWeb NIF CIF RegistroIVA AppTitle AppCopyright numField1 numField2 numField3 "
        "numField4 numField5 numField6 strField1 strField2 strField3 strField4 strField5 "
        "strField6 dtField1 dtField2 dtField3 dtField4 dtField5 dtField6 nPagine");
    row("tblDocumentiFiscali",
        "ID Codigo TipoDeDocumento Numero Fecha TotalLineas TotalIVA Descuento ImporteAPagar "
        "FormaDePago CodigoTitular ApellidosRS Nombre Direccion Ciudad CP Provincia NIF CIF "
        "Notas");
    row("tblVociDiMenu",
        "ID Codigo CodigoInterno CodigoDeBarras Descripcion Clase UnidadDeMedida TipoIVA Precio "
        "Ingredientes Existencias1 Existencias2 Existencias3 Minimas Situacion Imagen Fecha "
        "Cantidad Total Notas CantidadDespachada");
    row("tblMovimentiCassa",
        "ID Codigo Fecha Datos Camarero FormaDePago Descripcion Debe Haber Notas");
    row("tblAnagrafiche",
        "ID Codigo CodigoInterno Titulo Categoria ApellidosRS Nombre Direccion Ciudad CP "
        "Provincia ComunidadAutonoma Telefono Telefax Movil EMail SitioWeb Sexo "
        "FechaDeNacimiento LugarDeNacimiento NIF CIF RegistroIVA Notas");
    row("tblScadenze", "ID TipoPlazo Fecha Hora Descripcion Notas");
    row("tblAliquoteIVA", "ID Codigo Descripcion Porcentaje");
    row("tblUnitaDiMisura", "ID Codigo Descripcion Abreviacion");
    row("tblClassi", "ID Codigo Descripcion");
    row("tblTitoli", "ID Codigo Descripcion");
}

void tst_Schema::printTables()
{
    QFETCH(QString, table);
    QFETCH(QStringList, expected);

    QStringList names;
    // Columns are read from the print file, where tblAzienda and the others hold columns different
    // from the main tables of the same name.
    for (const QVariantMap &c :
         run(m_print, QStringLiteral("SELECT name, pk FROM pragma_table_info(?) ORDER BY cid"),
             {table})) {
        names << c.value(QStringLiteral("name")).toString();
        // No column may be a primary key, not even ID.
        QCOMPARE(c.value(QStringLiteral("pk")).toInt(), 0);
    }
    QCOMPARE(names, expected);

    // Lines of a document loaded from the database all print with ID 0: no key may refuse them.
    const QString id = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ID) VALUES (0)");
    // The same ID twice: both insertions must succeed, leaving two rows.
    QVERIFY(execute(m_print, id));
    QVERIFY(execute(m_print, id));
    QCOMPARE(scalar(m_print, QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 2);
    // Empties the table again so the shared print file is left as it was built.
    QVERIFY(execute(m_print, QStringLiteral("DELETE FROM ") + table));
}

// ---- Creation rules -----------------------------------------------------------------------

void tst_Schema::existingFileIsLeftAlone()
{
    // A file that exists but holds plain text instead of a database.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("existing.db"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    QString error;
    // Both builders succeed on an existing path without opening or rewriting it, as the unchanged
    // bytes below show.
    QVERIFY(mdlDatabaseBuilder::fnCreateMainDatabase(path, true, &error));
    QVERIFY(mdlDatabaseBuilder::fnCreatePrintDatabase(path, &error));
    QCOMPARE(fileBytes(path), QByteArray("not a database"));

    // A real database keeps the changes the user made.
    const QString main = dir.filePath(QStringLiteral("main.db"));
    // Built without sample rows; the later call asks for them on the same file.
    QVERIFY2(mdlDatabaseBuilder::fnCreateMainDatabase(main, false, &error), qPrintable(error));
    QVERIFY(execute(main, QStringLiteral("UPDATE tblAzienda SET sCognomeRS = ?"),
                    {QStringLiteral("Da Gino")}));
    // The existing file is kept as it is: the company name set above survives, and no sample
    // tables are added.
    QVERIFY(mdlDatabaseBuilder::fnCreateMainDatabase(main, true, &error));
    QCOMPARE(scalar(main, QStringLiteral("SELECT sCognomeRS FROM tblAzienda")).toString(),
             QStringLiteral("Da Gino"));
    QCOMPARE(scalar(main, QStringLiteral("SELECT COUNT(*) FROM tblTavoli")).toInt(), 0);
}

void tst_Schema::failureLeavesNoFile_data()
{
    // Three paths that cannot become a file: the parent folder is missing, the parent is a regular
    // file, or the path itself is a folder.
    QTest::addColumn<QString>("relative");
    QTest::newRow("missing folder") << QStringLiteral("nowhere/main.db");
    QTest::newRow("folder is a file") << QStringLiteral("plain.txt/main.db");
    QTest::newRow("path is a folder") << QStringLiteral("folder");
}

void tst_Schema::failureLeavesNoFile()
{
    QFETCH(QString, relative);
    QTemporaryDir dir;
    {
        // The regular file that the second case uses in place of a folder.
        QFile file(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    // The folder listing before the calls, so any file or folder they leave behind shows up as a
    // difference.
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString path = dir.filePath(relative);

    QString error;
    QVERIFY(!mdlDatabaseBuilder::fnCreateMainDatabase(path, true, &error));
    // The main builder names the failing path in its message; for the print builder a non-empty
    // message is enough.
    QVERIFY(error.contains(path));
    error.clear();
    QVERIFY(!mdlDatabaseBuilder::fnCreatePrintDatabase(path, &error));
    QVERIFY(!error.isEmpty());

    // Nothing was created: neither the missing "nowhere" folder nor any file inside "folder".
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QVERIFY(QDir(dir.filePath(QStringLiteral("folder"))).isEmpty());
}

void tst_Schema::createDatabasesMakesFoldersAndBothFiles()
{
    QTemporaryDir dir;
    // Neither folder exists yet, so the builder must create both. The trailing slash matters
    // because the print path below is formed by appending the file name without a separator.
    const QString data = dir.filePath(QStringLiteral("Ormella/Data/"));
    const QString main = dir.filePath(QStringLiteral("Archivi/2024/dbPOrmella3.db"));
    QString error;
    QVERIFY2(mdlDatabaseBuilder::fnCreateDatabases(data, main, false, &error), qPrintable(error));

    QVERIFY(QFileInfo(main).isFile());
    const QString print = data + QStringLiteral("dbPrint.db");
    QVERIFY(QFileInfo(print).isFile());
    // Seven situations show that the fixed rows were written to the main file.
    QCOMPARE(scalar(main, QStringLiteral("SELECT COUNT(*) FROM tblSituazioni")).toInt(), 7);
    // The print file holds exactly as many tables as the print definitions in code.
    QCOMPARE(scalar(print, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = "
                                          "'table'"))
                 .toInt(),
             mdlSchema::fnPrintTables().size());

    // The builder leaves no connection behind.
    for (const QString &name : QSqlDatabase::connectionNames())
        QVERIFY2(name.startsWith(QLatin1String("tst_schema_")), qPrintable(name));

    // A data folder that cannot be made.
    {
        // A file that blocks the data folder below from being made.
        QFile file(dir.filePath(QStringLiteral("plain.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    error.clear();
    QVERIFY(!mdlDatabaseBuilder::fnCreateDatabases(dir.filePath(QStringLiteral("plain.txt/Data")),
                                                   dir.filePath(QStringLiteral("other.db")), false,
                                                   &error));
    QVERIFY(!error.isEmpty());
    // When the data folder cannot be made, the main file is not created either.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("other.db"))));
}

// ---- Sample restaurant --------------------------------------------------------------------

void tst_Schema::demoPersons()
{
    // Counts only persons of the given category with both a name and an internal code.
    const auto count = [this](int category) {
        return scalar(m_demo,
                      QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche WHERE IDCategoria = ? "
                                     "AND sCognomeRS <> '' AND sCodiceInterno <> ''"),
                      {category})
            .toInt();
    };
    QVERIFY(count(4) >= 2); // waiters
    QVERIFY(count(1) >= 8); // customers
    // Every person has a category that exists and a title that exists (or none).
    QCOMPARE(
        scalar(m_demo, QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche a WHERE NOT EXISTS "
                                      "(SELECT 1 FROM tblCategorie c WHERE c.IDCategoria = "
                                      "a.IDCategoria) OR (a.IDTitolo <> 0 AND NOT EXISTS (SELECT 1 "
                                      "FROM tblTitoli t WHERE t.IDTitolo = a.IDTitolo))"))
            .toInt(),
        0);
    // The comparison is 1 when all internal codes are distinct; a NULL code would be left out of
    // COUNT(DISTINCT ...) and make it 0 as well.
    QCOMPARE(scalar(m_demo, QStringLiteral("SELECT COUNT(DISTINCT sCodiceInterno) = COUNT(*) "
                                           "FROM tblAnagrafiche"))
                 .toInt(),
             1);
}

void tst_Schema::demoDiningRooms()
{
    // Each table comes with two computed columns: nOrders, its number of orders, and
    // waiterCategory, the category of its waiter, which is NULL when there is no waiter.
    const QList<QVariantMap> tables =
        run(m_demo, QStringLiteral("SELECT t.*, (SELECT COUNT(*) FROM tblOrdinazioni o "
                                   "WHERE o.IDTavolo = t.IDTavolo) AS nOrders, "
                                   "(SELECT IDCategoria FROM tblAnagrafiche a WHERE "
                                   "a.IDAnagrafica = t.IDCameriere) AS waiterCategory "
                                   "FROM tblTavoli t"));
    // Between 10 and 16 tables in the sample rooms.
    QVERIFY(tables.size() >= 10 && tables.size() <= 16);

    QSet<int> rooms;
    QSet<QString> numbers;
    QSet<int> situations;
    for (const QVariantMap &t : tables) {
        // Column readers for the current row; a missing column reads as 0 or empty.
        const auto i = [&t](const char *f) { return t.value(QString::fromLatin1(f)).toInt(); };
        const auto s = [&t](const char *f) { return t.value(QString::fromLatin1(f)).toString(); };
        const QString which = QStringLiteral("table ") + s("iNumero");

        rooms.insert(i("iSala"));
        QVERIFY2(i("iSala") >= 0 && i("iSala") <= 3, qPrintable(which));
        QVERIFY2(i("iNumero") >= 1 && i("iNumero") <= 999, qPrintable(which));
        // A table number must be unique within its room, as the key "room/number" like "1/12"
        // shows; the same number may appear in different rooms.
        QVERIFY2(!numbers.contains(s("iSala") + QLatin1Char('/') + s("iNumero")),
                 qPrintable(which));
        numbers.insert(s("iSala") + QLatin1Char('/') + s("iNumero"));
        QVERIFY2(QStringList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                              QStringLiteral("D"), QStringLiteral("E")})
                     .contains(s("sTipo")),
                 qPrintable(which));
        QVERIFY2(i("iCoperti") >= 1 && i("iCoperti") <= 99, qPrintable(which));
        // On screen in 1/1440 inch, 15 per pixel: the icon's corner inside 800 x 500 pixels,
        // leaving room for the icon itself.
        const double x = t.value(QStringLiteral("cxLeft")).toDouble() / 15;
        const double y = t.value(QStringLiteral("cyTop")).toDouble() / 15;
        QVERIFY2(x >= 0 && x <= 700 && y >= 0 && y <= 400, qPrintable(which));
        // A table either has no waiter or a waiter from category 4; a missing person gives a
        // category of 0 and fails.
        QVERIFY2(i("IDCameriere") == 0 || i("waiterCategory") == 4, qPrintable(which));

        // Each situation with the fields it needs, and nothing left from another one.
        const int situation = i("IDSituazione");
        situations.insert(situation);
        // Situations 1 to 5 count as occupied, 0 is free and 6 is reserved only.
        const bool occupied = situation >= 1 && situation <= 5;
        QVERIFY2(situation >= 0 && situation <= 6, qPrintable(which));
        // Occupied exactly when it has covers and a valid time; a free table must have neither.
        QCOMPARE(i("iCopertiOccupato") > 0, occupied);
        QCOMPARE(isTime(s("tmOccupato")), occupied);
        if (!occupied)
            QCOMPARE(s("tmOccupato"), QString());
        // Orders exist exactly in situations 2 to 5, so a table in situation 1 is occupied but has
        // ordered nothing yet.
        QCOMPARE(i("nOrders") > 0, situation >= 2 && situation <= 5);

        const bool reserved = i("iCopertiPrenotato") > 0;
        // A table in situation 6 must have reserved covers; other situations may also carry a
        // reservation.
        QVERIFY2(reserved || situation != 6, qPrintable(which));
        if (reserved) {
            // The reservation date must be an ISO date such as 2000-01-31.
            QVERIFY2(QDate::fromString(s("dtPrenotato"), Qt::ISODate).isValid(), qPrintable(which));
            QVERIFY2(isTime(s("tmPrenotatoDalle")), qPrintable(which));
            QVERIFY2(s("tmPrenotatoAlle").isEmpty() || isTime(s("tmPrenotatoAlle")),
                     qPrintable(which));
            // The times compare as text, which orders them correctly because both have two-digit
            // hours: "20.00" is not less than "19.30".
            QVERIFY2(s("tmPrenotatoAlle").isEmpty() ||
                         s("tmPrenotatoAlle") >= s("tmPrenotatoDalle"),
                     qPrintable(which));
        } else {
            // Without reserved covers, there must be no reserved customer and no start time.
            QVERIFY2(i("IDPrenotato") == 0 && s("tmPrenotatoDalle").isEmpty(), qPrintable(which));
        }
        // Customers seated or expected are customers of the registry.
        for (const char *customer : {"IDOccupato", "IDPrenotato"}) {
            const int id = i(customer);
            if (id != 0) {
                // A missing person reads as category 0 and fails the comparison with customers
                // (1).
                QCOMPARE(scalar(m_demo,
                                QStringLiteral("SELECT IDCategoria FROM tblAnagrafiche WHERE "
                                               "IDAnagrafica = ?"),
                                {id})
                             .toInt(),
                         1);
            }
        }
    }
    // The sample uses exactly rooms 0 and 1, and at least one table is free.
    QCOMPARE(rooms, (QSet<int>{0, 1}));
    QVERIFY(situations.contains(0));
}

// The orders of a table agree with its situation: "evaso" runs down the list, and a table whose
// rows are not all served is in situation 2.
void tst_Schema::demoOrders()
{
    // Rows come grouped by table and in order of their key within it. The LEFT JOIN gives a NULL
    // itemName when the item is missing, which then fails the comparison with the row's
    // description.
    const QList<QVariantMap> rows = run(
        m_demo, QStringLiteral("SELECT o.*, t.IDSituazione, v.sDescrizione AS itemName "
                               "FROM tblOrdinazioni o JOIN tblTavoli t ON t.IDTavolo = o.IDTavolo "
                               "LEFT JOIN tblVociDiMenu v ON v.IDVoceDiMenu = o.IDVoceDiMenu "
                               "ORDER BY o.IDTavolo, o.IDOrdinazione"));
    QVERIFY(!rows.isEmpty());
    // -1 matches no table, so the first row starts a new group.
    int table = -1;
    bool running = true;
    for (const QVariantMap &o : rows) {
        const auto d = [&o](const char *f) { return o.value(QString::fromLatin1(f)).toDouble(); };
        if (o.value(QStringLiteral("IDTavolo")).toInt() != table) {
            table = o.value(QStringLiteral("IDTavolo")).toInt();
            running = true;
        }
        // running stays true only while every row of the table so far is fully served with a
        // non-zero quantity. For rows served, served, not served, served, bEvaso must read 1, 1,
        // 0, 0.
        running = running && d("dQuantitaEvasa") == d("dQuantita") && d("dQuantitaEvasa") != 0;
        QCOMPARE(o.value(QStringLiteral("bEvaso")).toBool(), running);
        QCOMPARE(d("dTotale"), d("dPrezzo") * d("dQuantita"));
        QCOMPARE(o.value(QStringLiteral("sDescrizione")), o.value(QStringLiteral("itemName")));
        // Orders in the sample never come from a set menu.
        QCOMPARE(o.value(QStringLiteral("IDMenu")).toInt(), 0);
        // A table in situation 3 must have every row served.
        if (o.value(QStringLiteral("IDSituazione")).toInt() == 3)
            QVERIFY(running);
    }
    // The last row of each table decides between 2 and 3.
    QCOMPARE(scalar(m_demo, QStringLiteral(
                                "SELECT COUNT(*) FROM tblTavoli t WHERE EXISTS (SELECT 1 FROM "
                                "tblOrdinazioni o WHERE o.IDTavolo = t.IDTavolo AND o.bEvaso = 0) "
                                "AND t.IDSituazione <> 2"))
                 .toInt(),
             0);
}

void tst_Schema::demoMenuItems()
{
    // The LEFT JOINs give NULL for bLocked, dPercentuale or sAbbreviazione when the class, rate or
    // unit is missing, which the checks below catch.
    const QList<QVariantMap> items = run(
        m_demo, QStringLiteral(
                    "SELECT v.*, c.bLocked, a.dPercentuale, u.sAbbreviazione FROM tblVociDiMenu v "
                    "LEFT JOIN tblClassi c ON c.IDClasse = v.IDClasse "
                    "LEFT JOIN tblAliquoteIVA a ON a.IDAliquotaIVA = v.IDAliquotaIVA "
                    "LEFT JOIN tblUnitaDiMisura u ON u.IDUnitaDiMisura = v.IDUnitaDiMisura"));
    // Between 35 and 50 items in the sample menu.
    QVERIFY(items.size() >= 35 && items.size() <= 50);

    QSet<QString> codes;
    QSet<QString> barcodes;
    QSet<int> classes;
    int underStock = 0;
    for (const QVariantMap &v : items) {
        const auto d = [&v](const char *f) { return v.value(QString::fromLatin1(f)).toDouble(); };
        const auto s = [&v](const char *f) { return v.value(QString::fromLatin1(f)).toString(); };
        const QString which = s("sDescrizione");

        QVERIFY2(!which.isEmpty(), qPrintable(which));
        // Every item needs an internal code used by no other item.
        QVERIFY2(!s("sCodiceInterno").isEmpty() && !codes.contains(s("sCodiceInterno")),
                 qPrintable(which));
        codes.insert(s("sCodiceInterno"));
        // A barcode is optional, but when present it must not repeat.
        if (!s("sCodiceABarre").isEmpty()) {
            QVERIFY2(!barcodes.contains(s("sCodiceABarre")), qPrintable(which));
            barcodes.insert(s("sCodiceABarre"));
        }
        // Class, rate and unit exist; prices fit the six-character price box.
        QVERIFY2(!v.value(QStringLiteral("bLocked")).isNull(), qPrintable(which));
        QVERIFY2(!v.value(QStringLiteral("dPercentuale")).isNull(), qPrintable(which));
        QVERIFY2(!s("sAbbreviazione").isEmpty(), qPrintable(which));
        // Prices above 0 and below 1000: 999.99 fits, 1000 does not.
        QVERIFY2(d("dPrezzo") > 0 && d("dPrezzo") < 1000, qPrintable(which));
        classes.insert(v.value(QStringLiteral("IDClasse")).toInt());

        // Total stock over the three warehouses.
        const double stock = d("dScorta1") + d("dScorta2") + d("dScorta3");
        // Services are kept without stock.
        if (v.value(QStringLiteral("IDClasse")).toInt() == 1)
            QVERIFY2(stock == 0 && d("dMinima") == 0, qPrintable(which));
        // Items below their minimum are counted; the sample must have between one and four of
        // them.
        if (stock < d("dMinima"))
            ++underStock;
    }
    QVERIFY(classes.size() >= 8);
    QVERIFY(underStock >= 1);
    QVERIFY(underStock < 5);
}

// The stock of each item and warehouse is the sum of its movements, as if the items had been
// created with that stock through the item screen.
void tst_Schema::demoStockMovements()
{
    // Warehouses 1 to 3 match the columns dScorta1 to dScorta3.
    for (int warehouse = 1; warehouse <= 3; ++warehouse) {
        const QString stock = QStringLiteral("dScorta") + QString::number(warehouse);
        // COALESCE turns the sum over no movements into 0, so an item without movements in a
        // warehouse must have zero stock there. For example an IN of 10 and an OUT of 3 in
        // warehouse 2 require dScorta2 to be 7.
        const int mismatches =
            scalar(m_demo,
                   QStringLiteral("SELECT COUNT(*) FROM tblVociDiMenu v WHERE ") + stock +
                       QStringLiteral(" <> (SELECT COALESCE(SUM(dQuantitaIN - dQuantitaOUT), 0) "
                                      "FROM tblMovimentiMagazzino m WHERE m.IDVoceDiMenu = "
                                      "v.IDVoceDiMenu AND m.iMagazzino = ?)"),
                   {warehouse})
                .toInt();
        QCOMPARE(mismatches, 0);
    }
    QVERIFY(scalar(m_demo, QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino")).toInt() >
            0);
    // Every movement needs a date and a description.
    QCOMPARE(scalar(m_demo, QStringLiteral("SELECT COUNT(*) FROM tblMovimentiMagazzino "
                                           "WHERE dtData IS NULL OR sDescrizione = ''"))
                 .toInt(),
             0);
}

void tst_Schema::demoSetMenus()
{
    const QList<QVariantMap> menus =
        run(m_demo, QStringLiteral("SELECT IDMenu, dPrezzo, sDescrizione FROM tblMenu"));
    // At least two set menus, each with at least two components.
    QVERIFY(menus.size() >= 2);
    for (const QVariantMap &menu : menus) {
        // The item's own values are aliased so they do not replace the component's columns of the
        // same name in the row map.
        const QList<QVariantMap> rows = run(
            m_demo,
            QStringLiteral("SELECT r.*, v.IDVoceDiMenu AS item, v.sCodiceInterno AS itemCode, "
                           "v.sDescrizione AS itemName, v.sCodiceABarre AS itemBarcode, "
                           "v.dPrezzo AS itemPrice, v.IDUnitaDiMisura AS itemUnit, "
                           "v.IDAliquotaIVA AS itemVat FROM tblVociAssociate r LEFT JOIN "
                           "tblVociDiMenu v ON v.IDVoceDiMenu = r.IDVoceDiMenu WHERE r.IDMenu = ?"),
            {menu.value(QStringLiteral("IDMenu"))});
        const QString which = menu.value(QStringLiteral("sDescrizione")).toString();
        QVERIFY2(rows.size() >= 2, qPrintable(which));
        double sum = 0;
        for (const QVariantMap &r : rows) {
            const auto same = [&r](const char *row, const char *item) {
                return r.value(QString::fromLatin1(row)) == r.value(QString::fromLatin1(item));
            };
            // A NULL item means the component points at no existing menu item.
            QVERIFY2(!r.value(QStringLiteral("item")).isNull(), qPrintable(which));
            // Every value copied into the component must equal the item's current value.
            QVERIFY2(same("sCodiceInterno", "itemCode") && same("sDescrizione", "itemName") &&
                         same("sCodiceABarre", "itemBarcode") && same("dPrezzo", "itemPrice") &&
                         same("IDUnitaDiMisura", "itemUnit") && same("IDAliquotaIVA", "itemVat"),
                     qPrintable(which));
            const double total = r.value(QStringLiteral("dTotale")).toDouble();
            QCOMPARE(total, r.value(QStringLiteral("dPrezzo")).toDouble() *
                                r.value(QStringLiteral("dQuantita")).toDouble());
            sum += total;
        }
        // The set menu's price is the sum of its component totals.
        QCOMPARE(menu.value(QStringLiteral("dPrezzo")).toDouble(), sum);
    }
}

// Each type and year of the sample's documents has its counter at the highest number used, and
// there is no counter beyond them: the next document of the sample follows on from it.
void tst_Schema::demoCountersFollowItsDocuments()
{
    // Groups the documents by type and by year, the first four characters of dtData, and takes the
    // highest number in each group. IS NOT also counts a group with no counter, whose lNumero is
    // NULL. For example, receipts numbered 1 to 5 in one year need a counter of 5 for that year.
    QCOMPARE(scalar(m_demo, QStringLiteral("SELECT COUNT(*) FROM (SELECT IDTipoDocumento, "
                                           "substr(dtData, 1, 4) AS y, MAX(lNumero) AS n FROM "
                                           "tblDocumentiFiscali GROUP BY 1, 2) d LEFT JOIN "
                                           "tblProgressivi p ON p.IDTipoDocumento = "
                                           "d.IDTipoDocumento AND p.iAnno = CAST(d.y AS INTEGER) "
                                           "WHERE p.lNumero IS NOT d.n"))
                 .toInt(),
             0);
    // printf('%04d') pads the counter's year to four digits so it matches the text cut from
    // dtData; any counter with no document of its type and year is counted here.
    QCOMPARE(scalar(m_demo, QStringLiteral("SELECT COUNT(*) FROM tblProgressivi p WHERE NOT "
                                           "EXISTS (SELECT 1 FROM tblDocumentiFiscali d WHERE "
                                           "d.IDTipoDocumento = p.IDTipoDocumento AND "
                                           "substr(d.dtData, 1, 4) = printf('%04d', p.iAnno))"))
                 .toInt(),
             0);
}

// Builds main with a QCoreApplication, since no test needs a GUI; the moc include is required
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_schema.moc"
