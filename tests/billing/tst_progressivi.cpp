#include "billing/mdlprogressivi.h"
#include "data/mdldatabase.h"
#include "settings/mdlapi.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QTest>

#include <memory>

// The running numbers of the document types: the counters in the settings file, the number
// proposed for a new document and the check that a number is free in its year.
class tst_Progressivi : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_db.reset(); }
    void proposesPastCounterAndYear_data();
    void proposesPastCounterAndYear();
    void savedNumberMovesTheCounter_data();
    void savedNumberMovesTheCounter();
    void takenOnlyByOthersOfTheSameTypeAndYear_data();
    void takenOnlyByOthersOfTheSameTypeAndYear();
    void takenCheckSeesTheOpenTransaction();
    void descriptionIsTheKey_data();
    void descriptionIsTheKey();
    void typeWithoutDescriptionWritesNoKey();
    void yearRangeOfEarlyYears();

private:
    void addDocument(int id, int type, int number, const QString &date) const
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                          "IDTipoDocumento, lNumero, dtData) VALUES (?, ?, ?, ?)"),
                           {id, type, number, date}));
    }
    // Invoices 9 of 2025, 12 on the last day of 2024 and 5 on the first day of 2026; a quote 40
    // on the first day of 2025.
    void addFixture() const
    {
        addDocument(1, 1, 9, QStringLiteral("2025-03-10"));
        addDocument(2, 1, 12, QStringLiteral("2024-12-31"));
        addDocument(3, 2, 40, QStringLiteral("2025-01-01"));
        addDocument(4, 1, 5, QStringLiteral("2026-01-01"));
    }
    QString setting(const QString &key) const
    {
        return mdlAPI::fnReadINI(mdlProgressivi::Section, key, QStringLiteral("<none>"),
                                 m_db->settingsFile());
    }
    QString settingsText() const
    {
        QFile file(m_db->settingsFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    std::unique_ptr<TestDatabase> m_db;
};

void tst_Progressivi::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_Progressivi::proposesPastCounterAndYear_data()
{
    QTest::addColumn<QString>("counter"); // as written in the settings file; empty: no key
    QTest::addColumn<int>("type");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("proposed");
    QTest::newRow("no key") << QString() << 4 << QDate(2025, 5, 10) << qint64(1);
    QTest::newRow("counter behind a number of the year")
        << "3" << 1 << QDate(2025, 6, 1) << qint64(10);
    QTest::newRow("counter ahead of the year") << "20" << 1 << QDate(2025, 6, 1) << qint64(21);
    QTest::newRow("a number of last year does not count")
        << "3" << 1 << QDate(2027, 1, 1) << qint64(4);
    QTest::newRow("last day of the year counts") << "3" << 1 << QDate(2024, 1, 1) << qint64(13);
    QTest::newRow("first day of the year counts") << "0" << 2 << QDate(2025, 12, 31) << qint64(41);
    QTest::newRow("another type's numbers do not count")
        << "0" << 3 << QDate(2025, 3, 10) << qint64(1);
    QTest::newRow("six digits") << "999998" << 1 << QDate(2025, 1, 1) << qint64(999999);
    QTest::newRow("junk in the file counts as 0") << "abc" << 4 << QDate(2025, 1, 1) << qint64(1);
    QTest::newRow("no date: the counter alone") << "3" << 1 << QDate() << qint64(4);
    QTest::newRow("a type that is not there") << QString() << 99 << QDate(2025, 1, 1) << qint64(1);
}

void tst_Progressivi::proposesPastCounterAndYear()
{
    QFETCH(QString, counter);
    QFETCH(int, type);
    QFETCH(QDate, date);
    QFETCH(qint64, proposed);
    addFixture();
    const QString description =
        m_db->scalar(QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento "
                                    "WHERE IDTipoDocumento = ?"),
                     {type})
            .toString();
    if (!counter.isNull())
        m_db->writeSetting(mdlProgressivi::Section, description, counter);
    QCOMPARE(mdlProgressivi::fnProposedNumber(type, date), proposed);
}

void tst_Progressivi::savedNumberMovesTheCounter_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<qint64>("proposed"); // for a year without documents
    QTest::newRow("forward") << qint64(3) << qint64(7) << qint64(8);
    QTest::newRow("back") << qint64(7) << qint64(4) << qint64(5);
    QTest::newRow("reset to 0") << qint64(41) << qint64(0) << qint64(1);
    QTest::newRow("six digits") << qint64(12) << qint64(123456) << qint64(123457);
}

void tst_Progressivi::savedNumberMovesTheCounter()
{
    QFETCH(qint64, before);
    QFETCH(qint64, saved);
    QFETCH(qint64, proposed);
    mdlProgressivi::fnSetCounter(1, before);
    QCOMPARE(mdlProgressivi::fnCounter(1), before);
    mdlProgressivi::fnSetCounter(1, saved);
    QCOMPARE(mdlProgressivi::fnCounter(1), saved);
    QCOMPARE(setting(QStringLiteral("Fattura")), QString::number(saved));
    QCOMPARE(mdlProgressivi::fnProposedNumber(1, QDate(2030, 2, 1)), proposed);
    // The other types keep their own counters.
    QCOMPARE(mdlProgressivi::fnCounter(6), qint64(0));
}

void tst_Progressivi::takenOnlyByOthersOfTheSameTypeAndYear_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<qint64>("excluding");
    QTest::addColumn<bool>("taken");
    QTest::newRow("same type, number and year")
        << 1 << qint64(9) << QDate(2025, 7, 1) << qint64(0) << true;
    QTest::newRow("the document itself")
        << 1 << qint64(9) << QDate(2025, 7, 1) << qint64(1) << false;
    QTest::newRow("excluding another document")
        << 1 << qint64(9) << QDate(2025, 7, 1) << qint64(2) << true;
    QTest::newRow("the year before") << 1 << qint64(9) << QDate(2024, 12, 31) << qint64(0) << false;
    QTest::newRow("the year after") << 1 << qint64(9) << QDate(2026, 1, 1) << qint64(0) << false;
    QTest::newRow("another type") << 2 << qint64(9) << QDate(2025, 7, 1) << qint64(0) << false;
    QTest::newRow("another number") << 1 << qint64(10) << QDate(2025, 7, 1) << qint64(0) << false;
    QTest::newRow("taken on the last day of its year")
        << 1 << qint64(12) << QDate(2024, 1, 1) << qint64(0) << true;
    QTest::newRow("taken on the first day of its year")
        << 1 << qint64(5) << QDate(2026, 12, 31) << qint64(0) << true;
    QTest::newRow("no date") << 1 << qint64(9) << QDate() << qint64(0) << false;
}

void tst_Progressivi::takenOnlyByOthersOfTheSameTypeAndYear()
{
    QFETCH(int, type);
    QFETCH(qint64, number);
    QFETCH(QDate, date);
    QFETCH(qint64, excluding);
    QFETCH(bool, taken);
    addFixture();
    bool ok = false;
    QCOMPARE(mdlProgressivi::fnNumberTaken(type, number, date, excluding, &ok), taken);
    QVERIFY(ok);
}

void tst_Progressivi::takenCheckSeesTheOpenTransaction()
{
    // A save checks inside its own transaction: a document it has just written counts, and a
    // database that cannot be read never lets a number through.
    QVERIFY(mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [this] {
        addDocument(20, 3, 77, QStringLiteral("2025-08-08"));
        return mdlProgressivi::fnNumberTaken(3, 77, QDate(2025, 1, 1), 0) &&
               !mdlProgressivi::fnNumberTaken(3, 77, QDate(2025, 1, 1), 20);
    }));
    QVERIFY(m_db->exec(QStringLiteral("DROP TABLE tblDocumentiFiscali")));
    bool ok = true;
    QVERIFY(mdlProgressivi::fnNumberTaken(3, 78, QDate(2025, 1, 1), 0, &ok));
    QVERIFY(!ok);
}

void tst_Progressivi::descriptionIsTheKey_data()
{
    QTest::addColumn<QString>("description");
    QTest::newRow("apostrophe") << "Fattura d'acquisto";
    QTest::newRow("double quotes") << "Nota \"interna\"";
    QTest::newRow("SQL") << "x'); DROP TABLE tblDocumentiFiscali; --";
    QTest::newRow("accents") << "Ricevuta Però";
}

void tst_Progressivi::descriptionIsTheKey()
{
    QFETCH(QString, description);
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = ? "
                                      "WHERE IDTipoDocumento = 6"),
                       {description}));
    addDocument(1, 6, 30, QStringLiteral("2025-02-02"));
    mdlProgressivi::fnSetCounter(6, 15);
    QCOMPARE(setting(description), QStringLiteral("15"));
    QCOMPARE(mdlProgressivi::fnCounter(6), qint64(15));
    QCOMPARE(mdlProgressivi::fnProposedNumber(6, QDate(2025, 9, 9)), qint64(31));
    QVERIFY(mdlProgressivi::fnNumberTaken(6, 30, QDate(2025, 9, 9), 0));
    // A type described alike shares the counter; a renamed type starts again.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = ? "
                                      "WHERE IDTipoDocumento = 5"),
                       {description}));
    QCOMPARE(mdlProgressivi::fnCounter(5), qint64(15));
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = 'Altro' "
                                      "WHERE IDTipoDocumento = 6")));
    QCOMPARE(mdlProgressivi::fnCounter(6), qint64(0));
}

void tst_Progressivi::typeWithoutDescriptionWritesNoKey()
{
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = '' "
                                      "WHERE IDTipoDocumento = 4")));
    const QString before = settingsText();
    mdlProgressivi::fnSetCounter(4, 8);
    mdlProgressivi::fnSetCounter(99, 8);
    QCOMPARE(settingsText(), before);
    QCOMPARE(mdlProgressivi::fnCounter(4), qint64(0));
}

void tst_Progressivi::yearRangeOfEarlyYears()
{
    const mdlProgressivi::YearRange year3 = mdlProgressivi::fnYearRange(3);
    QCOMPARE(year3.first, QStringLiteral("0003-01-01"));
    QCOMPARE(year3.last, QStringLiteral("0003-12-31"));
    QCOMPARE(mdlProgressivi::fnYearRange(2025).last, QStringLiteral("2025-12-31"));
}

QTEST_MAIN(tst_Progressivi)
#include "tst_progressivi.moc"
