/*
 * Checks that RecordBinder gives each bound text box the size of its database field as its text
 * limit, and that text pasted into a bound note is stored cut to that size. Each test builds a
 * TestDatabase and opens a RecordSource on a table through mdlDatabase::fnOpenRecordSource. It
 * then makes a RecordBinder on that source and binds a QLineEdit or QPlainTextEdit to one field.
 * The first test reads the resulting limit back through TextLimit. The second edits, pastes, saves
 * and reads the stored note straight from the database.
 */
#include "data/mdldatabase.h"
#include "data/recordbinder.h"
#include "data/recordsource.h"
#include "settings/textlimit.h"
#include "support/testdatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

class tst_RecordBinder : public QObject
{
    Q_OBJECT

private slots:
    void boxesTakeTheFieldsSize_data();
    void boxesTakeTheFieldsSize();
    void pastedNoteIsStoredWithinItsSize_data();
    void pastedNoteIsStoredWithinItsSize();
};

void tst_RecordBinder::boxesTakeTheFieldsSize_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("tableGiven"); // false: the binder takes the source's table
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("multiLine");
    QTest::addColumn<int>("ownLimit");
    QTest::addColumn<int>("limit");

    // Each row names a table and field, whether the box is a multi-line note, a limit the box
    // already has (0 for none) and the limit expected after binding.
    QTest::newRow("description") << "tblTitoli" << true << "sDescrizione" << false << 0 << 30;
    QTest::newRow("note") << "tblTitoli" << true << "sNote" << true << 0 << 255;
    QTest::newRow("table of the source") << "tblTitoli" << false << "sNote" << true << 0 << 255;
    QTest::newRow("time") << "tblTavoli" << true << "tmPrenotatoDalle" << false << 0 << 5;
    // A box already limited below the field's size keeps its own limit, so 3 stays 3.
    QTest::newRow("box's own tighter limit stays")
        << "tblAnagrafiche" << true << "sRegione" << false << 3 << 3;
    // A box limit above the field's size is cut down to it, so 100 becomes 30 for sDescrizione.
    QTest::newRow("box's own wider limit is tightened")
        << "tblTitoli" << true << "sDescrizione" << false << 100 << 30;
    // A number field gives no text limit, so the box ends with 0.
    QTest::newRow("number field has none") << "tblTitoli" << true << "IDTitolo" << false << 0 << 0;
}

void tst_RecordBinder::boxesTakeTheFieldsSize()
{
    QFETCH(QString, table);
    QFETCH(bool, tableGiven);
    QFETCH(QString, field);
    QFETCH(bool, multiLine);
    QFETCH(int, ownLimit);
    QFETCH(int, limit);

    TestDatabase db;
    RecordSource source;
    QVERIFY(mdlDatabase::fnOpenRecordSource(source, table, QString()));
    RecordBinder binder(&source, tableGiven ? table : QString());
    // Owns whichever box the branch creates, so the comparison below can read its limit through
    // one QWidget pointer.
    std::unique_ptr<QWidget> box;
    if (multiLine) {
        auto *notes = new QPlainTextEdit;
        box.reset(notes);
        // The box's own limit is applied before binding, so bind meets a box that already has one.
        TextLimit::fnApply(notes, ownLimit);
        binder.bind(notes, field);
    } else {
        auto *line = new QLineEdit;
        box.reset(line);
        TextLimit::fnApply(line, ownLimit);
        binder.bind(line, field);
    }
    QCOMPARE(TextLimit::fnLimitOf(box.get()), limit);
}

void tst_RecordBinder::pastedNoteIsStoredWithinItsSize_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ten thousand letters")
        << QString(10000, QLatin1Char('n')) << QString(255, QLatin1Char('n'));
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += QString::fromUtf8("😀");
    // 😀 lies outside the Basic Multilingual Plane, so each one is two UTF-16 units and 300 of them
    // are 600 QChars; the stored note must keep 255 whole emoji, 510 units, without splitting a
    // pair.
    QTest::newRow("emoji counted whole") << emoji << emoji.left(2 * 255);
}

void tst_RecordBinder::pastedNoteIsStoredWithinItsSize()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    TestDatabase db;
    RecordSource titles;
    QVERIFY(mdlDatabase::fnOpenRecordSource(titles, QStringLiteral("tblTitoli"), QString()));
    QPlainTextEdit notes;
    RecordBinder binder(&titles, QStringLiteral("tblTitoli"));
    binder.bind(&notes, QStringLiteral("sNote"));
    const QVariant key = titles.value(QStringLiteral("IDTitolo"));
    // The binder writes typed or pasted text only while the source is editing, so editing starts
    // before the paste.
    QVERIFY(titles.edit());
    QGuiApplication::clipboard()->setText(pasted);
    notes.paste();
    // Update writes the record; the note is then read straight from the database by the key taken
    // before editing.
    QVERIFY(titles.update());
    const QString note =
        db.scalar(QStringLiteral("SELECT sNote FROM tblTitoli WHERE IDTitolo = ?"), {key})
            .toString();
    QCOMPARE(note.size(), stored.size());
    QCOMPARE(note, stored);
}

QTEST_MAIN(tst_RecordBinder)
#include "tst_recordbinder.moc"
