/*
 * Builds RecordEditor screens from EditorDefinition values and checks the behaviour every declared
 * screen gets. persons() declares a tblAnagrafiche screen with text, lookup, date, check, number
 * and computed boxes, plus four steps: afterWrite adds a tblDestinatari row, refuseDelete gives a
 * reason to keep a person named on fiscal documents, beforeDelete removes that person's
 * recipients, and afterCommit records the key. Tests open a screen, drive onNuovo, onModifica,
 * onSalva, onElimina or onStampa, and read back the database, the presenter's boxes and
 * m_committed. The print tests send mdlReport's output to a PDF and read its text with pdftotext.
 */
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/recordeditor.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/imagebutton.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <memory>

// A screen declared on the record editor with every kind of box and every kind of step, over
// the persons: what the coming archive screens stand on.
class tst_EditorFramework : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boxesOfEveryKindStoreTheRecord();
    void clearingADateClearsItInTheDatabase();
    void badBoxesAreRefused_data();
    void badBoxesAreRefused();
    void saveStepsAreAllOrNothing();
    void deleteIsRefusedWithTheReason();
    void deleteStepsRunWithTheDelete();
    void buttonsFollowTheDeclaration();
    void queryChoosesTheRecordsShown();
    void recordPrintsWithHeaderAndLines_data();
    void recordPrintsWithHeaderAndLines();
    void listIsNotPrintedWhenThePrintDatabaseRefuses_data();
    void listIsNotPrintedWhenThePrintDatabaseRefuses();

private:
    EditorDefinition persons();
    RecordEditor *open(const EditorDefinition &definition);
    template <typename T> T *box(const char *name) const
    {
        // qobject_cast gives null when the box is of another type; callers use the result
        // unchecked.
        return qobject_cast<T *>(m_editor->box(QString::fromLatin1(name)));
    }
    void type(const char *name, const QString &text) const
    {
        QLineEdit *line = box<QLineEdit>(name);
        // setText does not emit textEdited, so the signal is emitted by hand to make the editor
        // see a user edit.
        line->setText(text);
        emit line->textEdited(text);
    }
    QVariant stored(const QString &sql) const { return m_db->scalar(sql); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordEditor> m_editor;
    // Read by the afterWrite step on every save; init sets it back to false.
    bool m_failChildren = false;
    // Every key passed to afterCommit, in the order the commits happened.
    QList<qint64> m_committed;
};

EditorDefinition tst_EditorFramework::persons()
{
    const QString people = QStringLiteral("tblAnagrafiche");
    // Designated initialisers must follow the order in which EditorDefinition and EditorField
    // declare their members, so a field cannot be moved without moving its line.
    EditorDefinition definition{
        .screenName = QStringLiteral("frmAnagrafiche"),
        .table = people,
        .keyField = QStringLiteral("IDAnagrafica"),
        .icon = QStringLiteral("gifAnagrafiche.gif"),
        .fields =
            {
                {.field = QStringLiteral("sCognomeRS"),
                 .box = QStringLiteral("txtCognomeRS"),
                 .labelKey = QStringLiteral("CognomeRS"),
                 .bold = true,
                 .check = EditorField::Check::Required},
                {.field = QStringLiteral("sNome"),
                 .box = QStringLiteral("txtNome"),
                 .labelKey = QStringLiteral("Nome")},
                {.field = QStringLiteral("IDTitolo"),
                 .box = QStringLiteral("cmbTitolo"),
                 .labelKey = QStringLiteral("Titolo"),
                 .kind = EditorField::Kind::Lookup,
                 .lookup = {.table = QStringLiteral("tblTitoli"),
                            .orderBy = mdlDatabase::fnOrderBy(QStringLiteral("tblTitoli"),
                                                              {QStringLiteral("sDescrizione")})},
                 .lookupText = {QStringLiteral("sDescrizione")}},
                {.field = QStringLiteral("dtDataDiNascita"),
                 .box = QStringLiteral("txtDataDiNascita"),
                 .labelKey = QStringLiteral("Data di nascita"),
                 .kind = EditorField::Kind::Date,
                 .column = 1},
                {.field = QStringLiteral("bNascitaEstero"),
                 .box = QStringLiteral("chkNascitaEstero"),
                 .labelKey = QStringLiteral("Luogo di nascita"),
                 .kind = EditorField::Kind::Check,
                 .column = 1},
                {.field = QStringLiteral("sCap"),
                 .box = QStringLiteral("txtCap"),
                 .labelKey = QStringLiteral("Cap"),
                 .kind = EditorField::Kind::Number,
                 .check = EditorField::Check::NumberOrEmpty,
                 .column = 1},
                {.box = QStringLiteral("txtNominativo"),
                 .labelKey = QStringLiteral("Nome"),
                 .kind = EditorField::Kind::Computed,
                 .compute = [](const RecordSource &source) -> QString {
                     // The surname in uppercase, a space, then the name: Èrcoli and Ada give
                     // ÈRCOLI Ada.
                     return source.value(QStringLiteral("sCognomeRS")).toString().toUpper() +
                            QLatin1Char(' ') + source.value(QStringLiteral("sNome")).toString();
                 }},
            },
        .gridFields = {QStringLiteral("IDAnagrafica"), QStringLiteral("sCognomeRS"),
                       QStringLiteral("sNome")},
        .query = {.orderBy = mdlDatabase::fnOrderBy(
                      people, {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")})},
        .searches = {{.field = QStringLiteral("sCognomeRS"),
                      .labelKey = QStringLiteral("CognomeRS")}},
    };
    // A recipient row goes with every saved person, and goes away with it.
    definition.steps.afterWrite = [this](RecordEditor &, qint64 key) {
        // Returning false makes the editor drop the whole save, person included.
        if (m_failChildren)
            return false;
        QSqlQuery child(mdlDatabase::fnMainDatabase());
        child.prepare(QStringLiteral("INSERT INTO tblDestinatari (IDDestinatario, IDEMail, "
                                     "IDAnagrafica) VALUES (?, 1, ?)"));
        // The child's key comes from fnGetFreeID; the person's key is the one the editor just
        // wrote.
        child.addBindValue(mdlDatabase::fnGetFreeID(QStringLiteral("tblDestinatari")));
        child.addBindValue(key);
        return child.exec();
    };
    definition.steps.refuseDelete = [](qint64 key) {
        QSqlQuery documents(mdlDatabase::fnMainDatabase());
        documents.prepare(
            QStringLiteral("SELECT 1 FROM tblDocumentiFiscali WHERE IDIntestatario = ?"));
        documents.addBindValue(key);
        // A non-empty text is the reason shown and the delete does not happen; a query that fails
        // gives an empty reason, the same as no documents.
        return documents.exec() && documents.next() ? QStringLiteral("ha documenti") : QString();
    };
    definition.steps.beforeDelete = [](qint64 key) {
        QSqlQuery children(mdlDatabase::fnMainDatabase());
        children.prepare(QStringLiteral("DELETE FROM tblDestinatari WHERE IDAnagrafica = ?"));
        children.addBindValue(key);
        // The delete step's result: recipients go first so no recipient row is left pointing at a
        // deleted person.
        return children.exec();
    };
    definition.steps.afterCommit = [this](RecordEditor &, qint64 key) { m_committed << key; };
    return definition;
}

void tst_EditorFramework::init()
{
    m_db = std::make_unique<TestDatabase>();
    // The test object serves every slot, so the flag and the list are reset by hand.
    m_failChildren = false;
    m_committed.clear();
}

void tst_EditorFramework::cleanup()
{
    // Clears the PDF target before the editor and the database go, so the next test prints nowhere
    // unless it sets one.
    mdlReport::fnSetPdfOutput(QString());
    m_editor.reset();
    m_db.reset();
}

RecordEditor *tst_EditorFramework::open(const EditorDefinition &definition)
{
    // No parent widget; m_editor alone owns it.
    m_editor = std::make_unique<RecordEditor>(definition, nullptr);
    m_editor->fnInit();
    m_editor->resize(1100, 700);
    m_editor->show();
    return m_editor.get();
}

void tst_EditorFramework::boxesOfEveryKindStoreTheRecord()
{
    RecordingPresenter presenter;
    open(persons());
    m_editor->onNuovo();
    type("txtCognomeRS", QStringLiteral("Èrcoli"));
    type("txtNome", QStringLiteral("Ada"));
    QComboBox *titles = box<QComboBox>("cmbTitolo");
    QVERIFY(titles->isEnabled());
    // The combo's first entry is blank, with key 0.
    QCOMPARE(titles->itemData(0).toLongLong(), 0); // the blank entry first
    const int chosen = titles->findText(QStringLiteral("Dott."));
    QVERIFY(chosen > 0);
    titles->setCurrentIndex(chosen);
    // setCurrentIndex does not emit activated, so the user's choice is emitted by hand.
    emit titles->activated(chosen);
    // Read day first with a two-digit year: 5/3/80 is stored as 1980-03-05.
    type("txtDataDiNascita", QStringLiteral("5/3/80"));
    box<QCheckBox>("chkNascitaEstero")->click();
    type("txtCap", QStringLiteral("47121"));
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QVERIFY(presenter.boxes.size() == 1); // only the confirmation

    // SQLite's || joins the columns into one string; key 1 is the first one given on an empty
    // table.
    const QString person = QStringLiteral(
        "SELECT sCognomeRS || '|' || IDTitolo || '|' || dtDataDiNascita || '|' || bNascitaEstero "
        "|| '|' || sCap FROM tblAnagrafiche WHERE IDAnagrafica = 1");
    QCOMPARE(
        stored(person).toString(),
        QStringLiteral("Èrcoli|%1|1980-03-05|1|47121").arg(titles->itemData(chosen).toLongLong()));
    // The child row was written with it, and the refresh came after the commit.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari WHERE IDAnagrafica = 1"))
                 .toInt(),
             1);
    // Exactly one commit, of key 1, after the child row was written.
    QCOMPARE(m_committed, QList<qint64>{1});
    // Shown again: the computed box and the lookup follow the record; locked in view.
    QCOMPARE(box<QLineEdit>("txtNominativo")->text(), QStringLiteral("ÈRCOLI Ada"));
    QCOMPARE(titles->currentText(), QStringLiteral("Dott."));
    // Outside an edit the lookup and the check are disabled and the date box read-only.
    QVERIFY(!titles->isEnabled());
    QVERIFY(!box<QCheckBox>("chkNascitaEstero")->isEnabled());
    QVERIFY(box<QLineEdit>("txtDataDiNascita")->isReadOnly());
}

void tst_EditorFramework::clearingADateClearsItInTheDatabase()
{
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, "
                                      "dtDataDiNascita) VALUES (1, 'Rossi', '1970-01-02')")));
    RecordingPresenter presenter;
    open(persons());
    // A stored 1970-01-02 is shown as 02/01/1970.
    QCOMPARE(box<QLineEdit>("txtDataDiNascita")->text(), QStringLiteral("02/01/1970"));
    m_editor->onModifica();
    type("txtDataDiNascita", QString());
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    // The emptied box writes NULL, not an empty string.
    QVERIFY(stored(QStringLiteral("SELECT dtDataDiNascita FROM tblAnagrafiche")).isNull());
}

void tst_EditorFramework::badBoxesAreRefused_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QString>("title"); // the label the message names
    // Every other box is left empty in each row, so only one box can fail and it is the one named.
    QTest::newRow("no surname") << QString() << QString() << QString()
                                << QStringLiteral("Cognome o Ragione Sociale");
    // 31/02 is refused as a day that does not exist, not moved to March.
    QTest::newRow("no such day") << QStringLiteral("Rossi") << QStringLiteral("31/02/1980")
                                 << QString() << QStringLiteral("Data di nascita");
    QTest::newRow("letters for a date") << QStringLiteral("Rossi") << QStringLiteral("ieri")
                                        << QString() << QStringLiteral("Data di nascita");
    QTest::newRow("postcode not a number") << QStringLiteral("Rossi") << QString()
                                           << QStringLiteral("4a121") << QStringLiteral("C.a.p.");
}

void tst_EditorFramework::badBoxesAreRefused()
{
    QFETCH(QString, surname);
    QFETCH(QString, date);
    QFETCH(QString, postcode);
    QFETCH(QString, title);
    RecordingPresenter presenter;
    open(persons());
    m_editor->onNuovo();
    type("txtCognomeRS", surname);
    type("txtDataDiNascita", date);
    type("txtCap", postcode);
    m_editor->onSalva();
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + title + QStringLiteral(" ]"));
    // Still adding: nothing typed is lost.
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);
}

void tst_EditorFramework::saveStepsAreAllOrNothing()
{
    RecordingPresenter presenter;
    open(persons());
    m_editor->onNuovo();
    type("txtCognomeRS", QStringLiteral("Rossi"));
    // Set after typing, so only the save's afterWrite step fails.
    m_failChildren = true;
    m_editor->onSalva();
    // The child rows failed: the person is not written either, and what was typed stays.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QCOMPARE(box<QLineEdit>("txtCognomeRS")->text(), QStringLiteral("Rossi"));
    QVERIFY(m_committed.isEmpty());
    // The last box is the error; a question may come before it.
    QCOMPARE(presenter.boxes.last().icon, MessagePresenter::Icon::Error);

    // Once the steps go through, the same edit is saved whole.
    m_failChildren = false;
    // Saved again without retyping: the failed attempt kept the edit whole.
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 1);
    // One child only, so the failed attempt left none behind.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari")).toInt(), 1);
}

void tst_EditorFramework::deleteIsRefusedWithTheReason()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES (1, 'Rossi')")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, "
                                      "IDIntestatario) VALUES (1, 1)")));
    RecordingPresenter presenter;
    open(persons());
    m_editor->onElimina();
    // The reason alone: refuseDelete is asked before any confirmation.
    QCOMPARE(presenter.boxes.size(), 1); // the reason, and no question asked
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("ha documenti"));
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 1);
}

void tst_EditorFramework::deleteStepsRunWithTheDelete()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES (1, 'Rossi')")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDestinatari (IDDestinatario, IDEMail, "
                                      "IDAnagrafica) VALUES (1, 1, 1)")));
    RecordingPresenter presenter;
    open(persons());
    m_editor->onElimina();
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);
    // beforeDelete ran with the delete, so the recipient went with the person.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari")).toInt(), 0);
    // afterCommit also runs after a delete, with the deleted key.
    QCOMPARE(m_committed, QList<qint64>{1});
}

void tst_EditorFramework::buttonsFollowTheDeclaration()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES (1, 'Rossi')")));
    EditorDefinition fixedRecord = persons();
    // The same person screen with adding, moving and printing switched off.
    fixedRecord.buttons = {.adds = false, .moves = false, .prints = false};
    open(fixedRecord);
    const auto enabled = [this](const char *name) {
        return m_editor->button(QString::fromLatin1(name))->isButtonEnabled();
    };
    QVERIFY(!enabled("Nuovo"));
    QVERIFY(!enabled("Elimina"));
    QVERIFY(!enabled("Primo"));
    QVERIFY(enabled("Modifica"));
    // Printing is not disabled but hidden.
    QVERIFY(m_editor->button(QStringLiteral("Stampa"))->isHidden());
    // The declared search sits beside its box, on while a record is shown.
    QVERIFY(enabled("CognomeRS"));
    // The tooltip wraps the field's caption: Cerca [Cognome o Ragione Sociale].
    QCOMPARE(m_editor->button(QStringLiteral("CognomeRS"))->active()->toolTip(),
             QStringLiteral("Cerca [Cognome o Ragione Sociale]"));
    // The date box's picker button is named after the box without its txt prefix, and stays
    // disabled out of an edit.
    QVERIFY(!enabled("DataDiNascita")); // the date picker only while editing
    m_editor->onModifica();
    QVERIFY(enabled("DataDiNascita"));
    // While editing, the search is off and the picker on.
    QVERIFY(!enabled("CognomeRS"));
}

void tst_EditorFramework::queryChoosesTheRecordsShown()
{
    QVERIFY(m_db->exec(
        QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS, IDCategoria) VALUES "
                       "(1, 'Zanotti', 1), (2, 'amato', 1), (3, 'Bianchi', 4)")));
    open(persons());
    RecordSource *source = m_editor->dcMain();
    QCOMPARE(source->recordCount(), 3);
    // Zanotti, amato and Bianchi come back with amato first, as the order ignores case.
    QCOMPARE(source->value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("amato"));
    // The ? is bound to the values in order; only rows with category 1 remain.
    m_editor->fnApplyQuery({.where = QStringLiteral("IDCategoria = ?"), .values = {1}});
    QCOMPARE(source->recordCount(), 2);
    // The screen's own order still holds under the filter.
    QCOMPARE(source->value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("amato"));
    // Under the filter, onMove(2) reaches Zanotti.
    m_editor->onMove(2);
    QCOMPARE(source->value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("Zanotti"));
}

void tst_EditorFramework::recordPrintsWithHeaderAndLines_data()
{
    // When set, the lines step fails before storing anything.
    QTest::addColumn<bool>("linesFail");
    QTest::newRow("printed") << false;
    QTest::newRow("lines cannot be stored") << true;
}

// A set menu printed as one record with its items: the header carries the menu's name, the
// items are the report's lines. When the lines cannot be stored the user is told and nothing
// is printed.
void tst_EditorFramework::recordPrintsWithHeaderAndLines()
{
    QFETCH(bool, linesFail);
    RecordingPresenter presenter;
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMenu (IDMenu, sDescrizione, dPrezzo) VALUES "
                                      "(1, 'Menù del pescatore', 30)")));
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblVociAssociate (IDVoceAssociata, IDMenu, IDVoceDiMenu, sDescrizione, "
        "dPrezzo, dQuantita, dTotale) VALUES (1, 1, 0, 'Spaghetti allo scoglio', 12, 1, 12), "
        "(2, 1, 0, 'Frittura mista', 14, 1, 14)")));
    const QString menus = QStringLiteral("tblMenu");
    EditorDefinition definition{
        .screenName = QStringLiteral("frmMenu"),
        .table = menus,
        .keyField = QStringLiteral("IDMenu"),
        .fields = {{.field = QStringLiteral("sDescrizione"),
                    .box = QStringLiteral("txtDescrizione"),
                    .labelKey = QStringLiteral("Descrizione")}},
        .printout = {.reportFile = QStringLiteral("menu.lst"),
                     .printTable = QStringLiteral("tblVociDiMenu"),
                     .prefix = QStringLiteral("VOC"),
                     .writer = [](bool, const QVariantList &) { return true; },
                     .scope = EditorPrintout::Scope::CurrentRecord,
                     .header =
                         [](const RecordEditor &editor) {
                             mdlPrint::PrintHeader header;
                             // The header's first text is the menu's description from the current
                             // record.
                             header.texts[0] =
                                 editor.dcMain()->value(QStringLiteral("sDescrizione")).toString();
                             return header;
                         },
                     .lines =
                         [linesFail](const RecordEditor &, qint64 key) {
                             if (linesFail)
                                 return false;
                             QSqlQuery rows(mdlDatabase::fnMainDatabase());
                             rows.prepare(QStringLiteral(
                                 "SELECT sDescrizione, dPrezzo FROM tblVociAssociate "
                                 "WHERE IDMenu = ? ORDER BY IDVoceAssociata"));
                             rows.addBindValue(key);
                             // True only for the first item passed to fnStoreVoce, false for each
                             // after it.
                             bool first = true;
                             if (!rows.exec())
                                 return false;
                             while (rows.next()) {
                                 // Each item is a 21-slot list: slot 4 holds the description and
                                 // slot 8 the price.
                                 QVariantList values(21);
                                 values[0] = 1;
                                 values[4] = rows.value(0);
                                 values[8] = rows.value(1);
                                 // A refused item stops the lines and the print.
                                 if (!mdlPrint::fnStoreVoce(first, values))
                                     return false;
                                 first = false;
                             }
                             return true;
                         }},
    };
    open(definition);
    // A path in the test database's own folder, so the PDF goes away with it.
    const QString pdf = m_db->filePath(QStringLiteral("menu.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    m_editor->onStampa(Qt::NoModifier);
    if (linesFail) {
        // No file at all: nothing was printed.
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(presenter.boxes.size(), 1);
        // One message; only its leading code is checked.
        QVERIFY(presenter.boxes.first().text.startsWith(QStringLiteral("1003 - ")));
        return;
    }
    QProcess text;
    // Needs pdftotext on the path; - sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // waitForFinished gives up after 30 seconds by default.
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("Menù del pescatore")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("Spaghetti allo scoglio")));
    QVERIFY(content.contains(QStringLiteral("Frittura mista")));
    // A print that goes through shows no message.
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_EditorFramework::listIsNotPrintedWhenThePrintDatabaseRefuses_data()
{
    // Each row's trigger makes the print database refuse one part of the work.
    QTest::addColumn<QString>("refusal"); // a trigger of the print database; empty: none
    QTest::newRow("printed") << "";
    // Refuses the header, written into the print database's tblAzienda.
    QTest::newRow("the header refused")
        << "BEFORE INSERT ON tblAzienda BEGIN SELECT RAISE(ABORT, 'no'); END";
    // Refuses only the row whose Codigo is 2, so the list would come out one row short.
    QTest::newRow("a record refused")
        << "BEFORE INSERT ON tblTitoli WHEN NEW.Codigo = 2 BEGIN SELECT RAISE(ABORT, 'no'); END";
    // Refuses deletes, so the earlier list's rows cannot be removed.
    QTest::newRow("the last list cannot be emptied")
        << "BEFORE DELETE ON tblTitoli BEGIN SELECT RAISE(ABORT, 'no'); END";
}

// Every record shown goes to the print database before the list is printed: a list it did not
// take whole (old rows of the last list, rows missing) is not printed, and the user is told.
void tst_EditorFramework::listIsNotPrintedWhenThePrintDatabaseRefuses()
{
    QFETCH(QString, refusal);
    RecordingPresenter presenter;
    // The seeded titles give way to three known ones.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblTitoli")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblTitoli (IDTitolo, sDescrizione) VALUES "
                                      "(1, 'Dottore'), (2, 'Ingegnere'), (3, 'Avvocato')")));
    QSqlDatabase print = mdlPrint::fnPrintDatabase();
    QSqlQuery stale(print);
    // A row from an earlier list, which must be gone before the new one is printed.
    QVERIFY(stale.exec(QStringLiteral("INSERT INTO tblTitoli (ID, Codigo, Descripcion) VALUES "
                                      "(9, 9, 'Lista vecchia')")));
    if (!refusal.isEmpty())
        QVERIFY(QSqlQuery(print).exec(QStringLiteral("CREATE TRIGGER refuse ") + refusal));
    const EditorDefinition definition{
        .screenName = QStringLiteral("frmTitoliAnagrafici"),
        .table = QStringLiteral("tblTitoli"),
        .keyField = QStringLiteral("IDTitolo"),
        .fields = {{.field = QStringLiteral("sDescrizione"),
                    .box = QStringLiteral("txtDescrizione"),
                    .labelKey = QStringLiteral("Descrizione")}},
        .printout = {.reportFile = QStringLiteral("titulos.lst"),
                     .printTable = QStringLiteral("tblTitoli"),
                     .prefix = QStringLiteral("TIT"),
                     .slotFields = {QStringLiteral("IDTitolo"), QStringLiteral("IDTitolo"),
                                    QStringLiteral("sDescrizione")},
                     .writer = &mdlPrint::fnStoreTitolo},
    };
    open(definition);
    const QString pdf = m_db->filePath(QStringLiteral("titoli.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    m_editor->onStampa(Qt::NoModifier);
    // Any refusal: no PDF, and one message that starts with the code.
    if (!refusal.isEmpty()) {
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(presenter.boxes.size(), 1);
        QVERIFY(presenter.boxes.first().text.startsWith(QStringLiteral("1003 - ")));
        return;
    }
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(content.contains(QStringLiteral("Avvocato")), qPrintable(content));
    // The earlier list's row was removed before printing.
    QVERIFY(!content.contains(QStringLiteral("Lista vecchia")));
    QVERIFY(presenter.boxes.isEmpty());
}

// Runs the slots in declaration order; init and cleanup wrap each one.
QTEST_MAIN(tst_EditorFramework)
#include "tst_editorframework.moc"
