/*
 * Drives the document search dialog on a test database through its widgets, found by object name.
 * search fills type, number and year and clicks Cerca, and listed reads the result model row by
 * row. FoundDocuments acts as the calling screen and collects every key the dialog hands back
 * through fnCallFindRecord. Each test gets a fresh database seeded with seven documents and a new
 * dialog whose SourceForm is m_caller. cleanup drops the dialog before the database.
 */
#include "billing/documentlistmodel.h"
#include "billing/frmcercadocumenti.h"
#include "settings/itemdata.h"
#include "settings/screen.h"
#include "settings/textlimit.h"
#include "support/testdatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

// The screen that opens the search: records the documents it is asked to show.
class FoundDocuments : public Screen
{
public:
    // Only the keys handed back matter here, so init does nothing.
    void fnInit(const QVariant &) override {}
    void fnCallFindRecord(qint64 key) override { found << key; }
    QList<qint64> found;
};

} // namespace

// The document search: which documents a type, number and year select and in what order, and
// handing the one chosen back to the screen that opened the search.
class tst_CercaDocumenti : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selects_data();
    void selects();
    void linesShowTypeNumberAndDate();
    void longListReadPageByPage();
    void enterSearches();
    void opensTheSelectedDocument();
    void nothingToOpenWithoutASelection();
    void cancelLeavesTheCallerAlone();

private:
    // Only key, type, number and date are filled in.
    void addDocument(int id, int type, int number, const QString &date) const
    {
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                          "IDTipoDocumento, lNumero, dtData) VALUES (?, ?, ?, ?)"),
                           {id, type, number, date}));
    }
    // Number 5 in three types and years (one of them the year 3), two documents of one day,
    // and the turn of a year.
    void addFixture() const
    {
        addDocument(1, 1, 5, QStringLiteral("2025-03-10"));
        addDocument(2, 3, 5, QStringLiteral("2003-06-01"));
        addDocument(3, 3, 7, QStringLiteral("2003-06-02"));
        addDocument(4, 1, 6, QStringLiteral("2025-03-10"));
        // Dated year 3, so the year "03" must find it and not a 2003 document.
        addDocument(5, 2, 5, QStringLiteral("0003-05-05"));
        addDocument(6, 3, 1, QStringLiteral("2025-12-31"));
        addDocument(7, 3, 2, QStringLiteral("2026-01-01"));
    }
    // Type 0 picks the blank first entry, which selects every type. fnFindItemData gives the index
    // of the entry carrying that data.
    void search(qint64 type, const QString &number, const QString &year) const
    {
        auto *types = m_dialog->findChild<QComboBox *>(QStringLiteral("cmbTipoDocumento"));
        types->setCurrentIndex(mdlIDE::fnFindItemData(types, type));
        m_dialog->findChild<QLineEdit *>(QStringLiteral("txtNumero"))->setText(number);
        m_dialog->findChild<QLineEdit *>(QStringLiteral("txtAnno"))->setText(year);
        m_dialog->findChild<QPushButton *>(QStringLiteral("cmdCerca"))->click();
    }
    // Keys in the list's order. The model reads its rows in pages as later rows are asked for.
    QList<qint64> listed() const
    {
        QList<qint64> documents;
        for (int row = 0; row < m_dialog->results()->rowCount(); ++row)
            documents << m_dialog->results()->documentOfRow(row);
        return documents;
    }
    QTreeView *list() const { return m_dialog->findChild<QTreeView *>(QStringLiteral("lvwMain")); }
    QPushButton *apri() const
    {
        return m_dialog->findChild<QPushButton *>(QStringLiteral("cmdApri"));
    }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmCercaDocumenti> m_dialog;
    FoundDocuments m_caller;
};

void tst_CercaDocumenti::init()
{
    m_db = std::make_unique<TestDatabase>();
    addFixture();
    // m_caller outlives each test, so its keys are cleared here.
    m_caller.found.clear();
    m_dialog = std::make_unique<frmCercaDocumenti>();
    // Documents opened from the dialog are handed to m_caller.
    m_dialog->SourceForm = &m_caller;
    m_dialog->fnInit();
}

void tst_CercaDocumenti::cleanup()
{
    m_dialog.reset();
    m_db.reset();
}

void tst_CercaDocumenti::selects_data()
{
    QTest::addColumn<qint64>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QList<qint64>>("documents"); // in the list's order

    // Newest date first, then the higher number on the same day: 4 (number 6) before 1 (number 5)
    // on 2025-03-10.
    QTest::newRow("nothing filled: every document, newest first")
        << qint64(0) << ""
        << "" << QList<qint64>{7, 6, 4, 1, 3, 2, 5};
    QTest::newRow("number 5 of every type and year") << qint64(0) << "5"
                                                     << "" << QList<qint64>{1, 2, 5};
    // "03" is read as the year 3, not 2003.
    QTest::newRow("year 03 is the year 3") << qint64(0) << ""
                                           << "03" << QList<qint64>{5};
    QTest::newRow("year 2003") << qint64(0) << ""
                               << "2003" << QList<qint64>{3, 2};
    // 2025-12-31 is in, 2026-01-01 is out.
    QTest::newRow("a year from its first to its last day") << qint64(0) << ""
                                                           << "2025" << QList<qint64>{6, 4, 1};
    QTest::newRow("type and year") << qint64(3) << ""
                                   << "2025" << QList<qint64>{6};
    QTest::newRow("type alone") << qint64(1) << ""
                                << "" << QList<qint64>{4, 1};
    QTest::newRow("type, number and year") << qint64(1) << "5"
                                           << "2025" << QList<qint64>{1};
    // Blanks around the number are ignored.
    QTest::newRow("blanks around") << qint64(0) << " 7 "
                                   << "2003" << QList<qint64>{3};
    // "5x" searches as 5.
    QTest::newRow("digits then letters") << qint64(0) << "5x"
                                         << "" << QList<qint64>{1, 2, 5};
    QTest::newRow("no result") << qint64(1) << "99"
                               << "" << QList<qint64>{};
    // A year of 0 is not the same as no year: it selects nothing.
    QTest::newRow("year 0 matches nothing") << qint64(0) << ""
                                            << "0" << QList<qint64>{};
}

void tst_CercaDocumenti::selects()
{
    QFETCH(qint64, type);
    QFETCH(QString, number);
    QFETCH(QString, year);
    QFETCH(QList<qint64>, documents);
    // Apri is off before any search, and on only when the list has rows.
    QVERIFY(!apri()->isEnabled());
    search(type, number, year);
    QCOMPARE(listed(), documents);
    QCOMPARE(apri()->isEnabled(), !documents.isEmpty());
    // A second search replaces the list.
    search(0, QString(), QString());
    QCOMPARE(listed().size(), 7);
    search(type, number, year);
    QCOMPARE(listed(), documents);
}

void tst_CercaDocumenti::linesShowTypeNumberAndDate()
{
    auto *types = m_dialog->findChild<QComboBox *>(QStringLiteral("cmbTipoDocumento"));
    // The blank entry carries data 0. The others are listed by description.
    QCOMPARE(types->itemText(0), QString());
    QCOMPARE(mdlIDE::fnFindItemData(types, 0), 0);
    QCOMPARE(types->itemText(1), QStringLiteral("Documento di Trasporto")); // by description
    // Number takes at most 6 characters and year 4.
    QCOMPARE(TextLimit::fnLimitOf(m_dialog->findChild<QLineEdit *>(QStringLiteral("txtNumero"))),
             6);
    QCOMPARE(TextLimit::fnLimitOf(m_dialog->findChild<QLineEdit *>(QStringLiteral("txtAnno"))), 4);

    search(0, QStringLiteral("7"), QString());
    const QAbstractItemModel *model = m_dialog->results();
    // The key is in the model even though its column is hidden in the list.
    QCOMPARE(model->data(model->index(0, DocumentListModel::ColumnKey)).toLongLong(), 3);
    QCOMPARE(model->data(model->index(0, DocumentListModel::ColumnType)).toString(),
             QStringLiteral("Scontrino"));
    QCOMPARE(model->data(model->index(0, DocumentListModel::ColumnNumber)).toString(),
             QStringLiteral("7"));
    // The date shows as day/month/year: 2003-06-02 becomes 02/06/2003.
    QCOMPARE(model->data(model->index(0, DocumentListModel::ColumnDate)).toString(),
             QStringLiteral("02/06/2003"));
    QCOMPARE(
        model->data(model->index(0, DocumentListModel::ColumnDate), Qt::TextAlignmentRole).toInt(),
        int(Qt::AlignCenter));
    QCOMPARE(model->headerData(DocumentListModel::ColumnDate, Qt::Horizontal).toString(),
             QStringLiteral("Data"));
    QVERIFY(list()->isColumnHidden(DocumentListModel::ColumnKey));
}

// This is the paging check: rows must come page by page, yet in the same order as one sorted
// query.
void tst_CercaDocumenti::longListReadPageByPage()
{
    // Some 600 documents more, several a day, and two alike in date and number (of two types: a
    // number is unique within its type and year).
    QVERIFY(m_db->exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 699) "
        "INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDTipoDocumento, lNumero, dtData) "
        "SELECT i, 1 + i % 6, i % 250, date('2030-01-01', '+' || (i / 7) || ' days') FROM n")));
    // Document 300 now matches document 1 in date and number, so the key alone decides their
    // order: 300 before 1.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblDocumentiFiscali SET IDTipoDocumento = 2, "
                                      "lNumero = 5, dtData = '2025-03-10' WHERE "
                                      "IDDocumentoFiscale = 300")));
    QList<qint64> expected;
    QSqlQuery query(m_db->db());
    QVERIFY(query.exec(QStringLiteral("SELECT IDDocumentoFiscale FROM tblDocumentiFiscali ORDER "
                                      "BY dtData DESC, lNumero DESC, IDDocumentoFiscale DESC")));
    while (query.next())
        expected << query.value(0).toLongLong();
    // 7 fixture documents plus the 600 from keys 100 to 699.
    QCOMPARE(expected.size(), 607);

    search(0, QString(), QString());
    QCOMPARE(m_dialog->results()->rowCount(), 607);
    // The search itself reads at most one page, and reaching the last row at most two. Reading
    // every row leaves exactly three pages read.
    QVERIFY(m_dialog->results()->pagesRead() <= 1);
    QCOMPARE(m_dialog->results()->documentOfRow(606), expected.last());
    QVERIFY(m_dialog->results()->pagesRead() <= 2);
    QCOMPARE(listed(), expected);
    QCOMPARE(m_dialog->results()->pagesRead(), 3);
    // A row past the end gives key 0.
    QCOMPARE(m_dialog->results()->documentOfRow(607), 0);
}

// Return in the number field runs the search: number 6 matches only document 4. The dialog stays
// open and nothing is handed back.
void tst_CercaDocumenti::enterSearches()
{
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    auto *number = m_dialog->findChild<QLineEdit *>(QStringLiteral("txtNumero"));
    number->setFocus();
    QTest::keyClicks(number, QStringLiteral("6"));
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(listed(), QList<qint64>{4});
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_caller.found.isEmpty());
}

void tst_CercaDocumenti::opensTheSelectedDocument()
{
    search(0, QString(), QStringLiteral("2025"));
    // Year 2025 lists 6, 4, 1, so row 1 is document 4, whichever column is current.
    list()->setCurrentIndex(m_dialog->results()->index(1, DocumentListModel::ColumnType));
    apri()->click();
    QCOMPARE(m_caller.found, QList<qint64>{4});
    // Apri hands the key back and accepts the dialog.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));

    // A double click on a line opens it too.
    m_dialog->setResult(0);
    // Row 2 is document 1.
    const QModelIndex line = m_dialog->results()->index(2, DocumentListModel::ColumnNumber);
    list()->setCurrentIndex(line);
    emit list()->doubleClicked(line);
    QCOMPARE(m_caller.found, (QList<qint64>{4, 1}));
}

void tst_CercaDocumenti::nothingToOpenWithoutASelection()
{
    // With nothing listed, opening hands nothing back.
    m_dialog->fnOpen(); // nothing listed yet
    search(0, QStringLiteral("5"), QString());
    list()->clearSelection();
    // With rows listed but none selected, Apri still hands nothing and leaves the result at 0.
    apri()->click();
    QVERIFY(m_caller.found.isEmpty());
    QCOMPARE(m_dialog->result(), 0);
}

void tst_CercaDocumenti::cancelLeavesTheCallerAlone()
{
    search(0, QString(), QString());
    m_dialog->findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))->click();
    // Annulla rejects the dialog without handing back any document.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(m_caller.found.isEmpty());
}

QTEST_MAIN(tst_CercaDocumenti)
#include "tst_cercadocumenti.moc"
