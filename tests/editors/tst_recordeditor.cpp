/*
 * Exercises four record-editing screens against a fresh test database. Each test builds a screen
 * from the factory table in screens(), then drives it by calling its on-handlers directly or by
 * sending Ctrl+Shift shortcuts, and checks which buttons are enabled, what the fields show and
 * which rows the database holds. A RecordingPresenter captures every message box and answers it as
 * scripted, while DialogRunner, mdlReport's PDF output and mdlAPI's shell opener are redirected so
 * dialogs, printing and help can be observed. init creates the database for each test; cleanup
 * destroys the editor before it.
 */
#include "data/recordsource.h"
#include "editors/frmaliquoteiva.h"
#include "editors/frmclassivoci.h"
#include "editors/frmtitolianagrafici.h"
#include "editors/frmunitadimisura.h"
#include "printing/mdlreport.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/keyfilter.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "support/writelockholder.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<RecordEditor *()>;

// One screen under test: its form name, the table it edits, that table's key column and a factory
// that builds it.
struct Screen4
{
    const char *name;
    const char *table;
    const char *key;
    Factory make;
};

// Built once on first use; the data-driven tests take their rows from this order.
const QList<Screen4> &screens()
{
    static const QList<Screen4> list = {
        {"frmTitoliAnagrafici", "tblTitoli", "IDTitolo", [] { return new frmTitoliAnagrafici; }},
        {"frmAliquoteIVA", "tblAliquoteIVA", "IDAliquotaIVA", [] { return new frmAliquoteIVA; }},
        {"frmUnitaDiMisura", "tblUnitaDiMisura", "IDUnitaDiMisura",
         [] { return new frmUnitaDiMisura; }},
        {"frmClassiVoci", "tblClassi", "IDClasse", [] { return new frmClassiVoci; }},
    };
    return list;
}

// An unknown name falls back to the first entry, so a misspelt row tests frmTitoliAnagrafici
// instead of failing here.
const Screen4 &screenNamed(const QString &name)
{
    for (const Screen4 &screen : screens()) {
        if (name == QLatin1String(screen.name))
            return screen;
    }
    return screens().first();
}

bool enabled(const RecordEditor &editor, const char *button)
{
    // The button is looked up by its name and must exist on every screen, since the result is used
    // without a check.
    return editor.button(QString::fromLatin1(button))->isButtonEnabled();
}

// Walks the buttons in a fixed order, so expected lists must follow it too; an empty table yields
// Nuovo, Aiuto, Chiudi in that order.
QStringList enabledButtons(const RecordEditor &editor)
{
    QStringList names;
    for (const char *name : {"Nuovo", "Modifica", "Annulla", "Salva", "Elimina", "Stampa", "Primo",
                             "Precedente", "Successivo", "Ultimo", "Aiuto", "Chiudi", "ID"}) {
        if (enabled(editor, name))
            names << QString::fromLatin1(name);
    }
    return names;
}

template <typename Box> Box *boxOf(const RecordEditor &editor, const char *name)
{
    // Finds a child widget by object name; null when the screen has none, which typeRequiredExtras
    // uses to tell screens apart.
    return editor.findChild<Box *>(QString::fromLatin1(name));
}

// Fills the rest of a new record's required fields as a user would.
void typeRequiredExtras(RecordEditor &editor)
{
    // Only screens with an abbreviation box get one typed, so the same test body saves on all four
    // screens.
    if (auto *abbreviation = boxOf<QLineEdit>(editor, "txtAbbreviazione"))
        QTest::keyClicks(abbreviation, QStringLiteral("pz"));
}

} // namespace

class tst_RecordEditor : public QObject
{
    Q_OBJECT

private slots:
    // An event filter on the application sees every key event the tests send before the target
    // widget does.
    void initTestCase() { qApp->installEventFilter(new KeyFilter(qApp)); }
    void init();
    void cleanup();
    void emptyTableEnablesOnlyNuovoAiutoChiudi_data() { eachScreen(); }
    void emptyTableEnablesOnlyNuovoAiutoChiudi();
    void newRecordTakesTheLowestFreeKey_data() { eachScreen(); }
    void newRecordTakesTheLowestFreeKey();
    void blankDescriptionIsRefused_data() { eachScreen(); }
    void blankDescriptionIsRefused();
    void keyboardOnlyRound();
    void shortcutsNeedCtrlAndShiftOnly();
    void cancelAsksAndRestores();
    void deletingTheLastRecord();
    void onlyYesGoesAhead_data();
    void onlyYesGoesAhead();
    void blankQuestionTextStillAsks();
    void longPasteIntoTheNoteKeepsItsSize();
    void movesAndGridFollowEachOther();
    void findRecordWhileEditingAsks_data();
    void findRecordWhileEditingAsks();
    void vatPercentage();
    void unitAbbreviation();
    void protectedClass();
    void closeOnlyWhenIdle();
    void keySearchShowsTheRecordFound();
    void printsEveryRecord_data();
    void printsEveryRecord();
    void printWithShiftOpensTheDesigner();
    void helpOpensTheScreensPage_data();
    void helpOpensTheScreensPage();
    void saveWaitsForAnotherProgramsWrite();
    void saveFailureSaysWhy_data();
    void saveFailureSaysWhy();

private:
    // Adds one data row per entry of screens(), named after the form.
    void eachScreen();
    RecordEditor *open(const QString &name);

    // A new database per test, so a row deleted or added by one test never reaches the next.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordEditor> m_editor;
};

// Shared by the _data functions of the tests that must hold for all four screens.
void tst_RecordEditor::eachScreen()
{
    QTest::addColumn<QString>("screen");
    for (const Screen4 &screen : screens())
        QTest::newRow(screen.name) << QString::fromLatin1(screen.name);
}

void tst_RecordEditor::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_RecordEditor::cleanup()
{
    // The editor is released before the database it was opened on.
    m_editor.reset();
    m_db.reset();
}

RecordEditor *tst_RecordEditor::open(const QString &name)
{
    // Replaces any editor opened earlier in the same test; fnInit runs before the screen is shown.
    m_editor.reset(screenNamed(name).make());
    m_editor->fnInit();
    m_editor->resize(1000, 700);
    m_editor->show();
    // Shortcut tests need the window active to receive keys; a failure here only warns, so the
    // test's own checks report it.
    if (!QTest::qWaitForWindowActive(m_editor.get()))
        qWarning("screen not active");
    return m_editor.get();
}

void tst_RecordEditor::emptyTableEnablesOnlyNuovoAiutoChiudi()
{
    QFETCH(QString, screen);
    // With no rows, only the buttons that need no current record remain enabled and the
    // description cannot be typed into.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM ") +
                       QString::fromLatin1(screenNamed(screen).table)));
    RecordEditor *editor = open(screen);
    QCOMPARE(enabledButtons(*editor), QStringList({QStringLiteral("Nuovo"), QStringLiteral("Aiuto"),
                                                   QStringLiteral("Chiudi")}));
    QVERIFY(boxOf<QLineEdit>(*editor, "txtDescrizione")->isReadOnly());
}

void tst_RecordEditor::newRecordTakesTheLowestFreeKey()
{
    QFETCH(QString, screen);
    const Screen4 &def = screenNamed(screen);
    const QString table = QString::fromLatin1(def.table);
    const QString key = QString::fromLatin1(def.key);
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM ") + table));
    // Keys 1, 2 and 4 leave a gap at 3, so the new record is expected to take 3 rather than 5.
    for (int id : {1, 2, 4}) {
        QVERIFY(m_db->exec(
            QStringLiteral("INSERT INTO %1 (%2, sDescrizione) VALUES (?, ?)").arg(table, key),
            {id, QStringLiteral("Voce %1").arg(id)}));
    }
    RecordEditor *editor = open(screen);
    RecordingPresenter presenter;
    editor->onNuovo();
    QCOMPARE(editor->operation(), 1);
    // The surrounding spaces are typed on purpose: the stored description is expected trimmed to
    // "Nuova voce".
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("  Nuova voce  "));
    typeRequiredExtras(*editor);
    editor->onSalva();
    QCOMPARE(presenter.boxes.size(), 1); // the confirmation, titled with the button
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Salva"));
    // Operation 1 while a new record is open, back to 0 once saved.
    QCOMPARE(editor->operation(), 0);
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtID")->text(), QStringLiteral("3"));
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT sDescrizione FROM %1 WHERE %2 = 3").arg(table, key)),
        QVariant(QStringLiteral("Nuova voce")));
    auto *grid = boxOf<QTableView>(*editor, "grdMain");
    const QModelIndex current = grid->currentIndex();
    // After saving, the grid's current row is the new record, whose first column, headed Codice,
    // holds the key 3.
    QCOMPARE(grid->model()->index(current.row(), 0).data().toString(), QStringLiteral("3"));
    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codice"));
}

void tst_RecordEditor::blankDescriptionIsRefused()
{
    QFETCH(QString, screen);
    RecordEditor *editor = open(screen);
    const int before = editor->dcMain()->recordCount();
    RecordingPresenter presenter;
    editor->onNuovo();
    // Only spaces: once trimmed the description is empty, so the required-field check refuses it
    // and the box shows the blank text.
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("    "));
    typeRequiredExtras(*editor);
    editor->onSalva();
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text,
             QStringLiteral("E' stato omesso un campo obbligatorio!"));
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ Descrizione ]"));
    QCOMPARE(editor->operation(), 1); // the edit stays open
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtDescrizione")->text(), QString());
    // Cancelling the refused new record must leave the record count as it was.
    editor->fnCancelUpdate();
    QCOMPARE(editor->dcMain()->recordCount(), before);
}

void tst_RecordEditor::keyboardOnlyRound()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    const int before = editor->dcMain()->recordCount();
    RecordingPresenter presenter;
    // Keys go to the widget with focus, or to the editor when none has it.
    QWidget *focus = editor->focusWidget() ? editor->focusWidget() : editor;
    QTest::keyClick(focus, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->operation(), 1);
    // Opening a new record moves the focus to the description, so typing needs no click.
    QVERIFY(boxOf<QLineEdit>(*editor, "txtDescrizione")->hasFocus());
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("Maestro"));
    QTest::keyClick(boxOf<QLineEdit>(*editor, "txtDescrizione"), Qt::Key_S,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(editor->operation(), 0);
    QCOMPARE(editor->dcMain()->recordCount(), before + 1);
    QCOMPARE(editor->dcMain()->value(QStringLiteral("sDescrizione")).toString(),
             QStringLiteral("Maestro"));
}

void tst_RecordEditor::shortcutsNeedCtrlAndShiftOnly()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    RecordingPresenter presenter;
    // Salva while idle: its button is disabled, nothing happens.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(presenter.boxes.isEmpty());
    // Alt added to Ctrl+Shift, or Ctrl without Shift, must not open a new record.
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    QCOMPARE(editor->operation(), 0);
    QTest::keyClick(editor, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(editor->operation(), 0);
    // The digits of the main row move.
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->dcMain()->position(), editor->dcMain()->recordCount() - 1);
    QTest::keyClick(editor, Qt::Key_8, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->dcMain()->position(), editor->dcMain()->recordCount() - 2);
    QTest::keyClick(editor, Qt::Key_7, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->dcMain()->position(), 0);
    QTest::keyClick(editor, Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->dcMain()->position(), 1);
}

void tst_RecordEditor::cancelAsksAndRestores()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    const QString stored = editor->dcMain()->value(QStringLiteral("sDescrizione")).toString();
    // Operation 2 is an open change to an existing record.
    editor->onModifica();
    auto *description = boxOf<QLineEdit>(*editor, "txtDescrizione");
    description->selectAll();
    QTest::keyClicks(description, QStringLiteral("Cambiato"));
    RecordingPresenter presenter;
    presenter.answer(7);
    // Answered 7, the cancel is refused: the edit stays open with the typed text.
    editor->onAnnulla();
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Annulla"));
    QCOMPARE(editor->operation(), 2);
    QCOMPARE(description->text(), QStringLiteral("Cambiato"));
    presenter.answer(6);
    // Answered 6, the stored description comes back and the field is read-only again.
    editor->onAnnulla();
    QCOMPARE(editor->operation(), 0);
    QCOMPARE(description->text(), stored);
    QVERIFY(description->isReadOnly());
}

void tst_RecordEditor::deletingTheLastRecord()
{
    // Leaves only the record with key 1, so the delete empties the table.
    QVERIFY(m_db->exec(QStringLiteral("DELETE FROM tblTitoli WHERE IDTitolo > 1")));
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    RecordingPresenter presenter;
    presenter.answer(7);
    editor->onElimina();
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Elimina"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt(), 1);
    editor->onElimina(); // Yes
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt(), 0);
    QCOMPARE(editor->operation(), 0);
    // After the last record goes, no key is shown and the buttons fall back to those of an empty
    // table.
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtID")->text(), QString());
    QCOMPARE(enabledButtons(*editor), QStringList({QStringLiteral("Nuovo"), QStringLiteral("Aiuto"),
                                                   QStringLiteral("Chiudi")}));
}

void tst_RecordEditor::onlyYesGoesAhead_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    // Each answer other than Yes, including a box closed with no answer, must count as a refusal.
    const QList<QPair<const char *, int>> answers = {{"No", MessagePresenter::ResultNo},
                                                     {"OK", MessagePresenter::ResultOk},
                                                     {"closed", MessagePresenter::ResultNone}};
    // Four actions times three answers make twelve rows, named "action, answer".
    for (const char *action : {"Elimina", "Salva", "Annulla", "fnCallFindRecord"}) {
        for (const auto &[name, code] : answers) {
            QTest::addRow("%s, %s", action, name) << QString::fromLatin1(action) << code;
        }
    }
}

void tst_RecordEditor::onlyYesGoesAhead()
{
    QFETCH(QString, action);
    QFETCH(int, answer);
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM tblTitoli");
    const QString storedSql =
        QStringLiteral("SELECT sDescrizione FROM tblTitoli WHERE IDTitolo = 1");
    const int count = m_db->scalar(countSql).toInt();
    const QVariant stored = m_db->scalar(storedSql);
    auto *description = boxOf<QLineEdit>(*editor, "txtDescrizione");
    // Every action but Elimina asks only about an open edit, so one is opened with a changed
    // description first.
    if (action != QLatin1String("Elimina")) {
        editor->onModifica();
        description->selectAll();
        QTest::keyClicks(description, QStringLiteral("Cambiato"));
    }
    RecordingPresenter presenter;
    presenter.answer(answer);
    if (action == QLatin1String("Elimina"))
        editor->onElimina();
    else if (action == QLatin1String("Salva"))
        editor->onSalva();
    else if (action == QLatin1String("Annulla"))
        editor->onAnnulla();
    else
        editor->fnCallFindRecord(3);

    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().buttons, MessagePresenter::Buttons::YesNo);
    // Whatever the refused action, neither the row count nor the stored description of record 1
    // may change.
    QCOMPARE(m_db->scalar(countSql).toInt(), count);
    QCOMPARE(m_db->scalar(storedSql), stored);
    // Still on record 1, the one shown when the screen opened.
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtID")->text(), QStringLiteral("1"));
    if (action != QLatin1String("Elimina")) {
        QCOMPARE(editor->operation(), 2);
        QCOMPARE(description->text(), QStringLiteral("Cambiato"));
    }
}

void tst_RecordEditor::blankQuestionTextStillAsks()
{
    // A translation that left the question and the first error without a text.
    const QString file = m_db->filePath(QStringLiteral("Blank.lng"));
    // Empty values are written for the question and the required-field message into a language
    // file in the test folder, then loaded.
    mdlAPI::fnWriteINI(QStringLiteral("MSG ERRORI"), QStringLiteral("Campo Omesso"), QString(),
                       file);
    mdlAPI::fnWriteINI(QStringLiteral("MSG RICHIESTE"), QStringLiteral("Confermi"), QString(),
                       file);
    mdlLanguage::fnLoadMessages(file);
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    const QString countSql = QStringLiteral("SELECT COUNT(*) FROM tblTitoli");
    const int count = m_db->scalar(countSql).toInt();
    RecordingPresenter presenter;
    presenter.answer(MessagePresenter::ResultNo);
    editor->onElimina();
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().buttons, MessagePresenter::Buttons::YesNo);
    // The box must still carry a question text and Yes/No buttons, so a blank translation cannot
    // turn the delete into one that asks nothing.
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Confermi l'operazione?"));
    QCOMPARE(m_db->scalar(countSql).toInt(), count);
    editor->onElimina(); // Yes
    QCOMPARE(m_db->scalar(countSql).toInt(), count - 1);
}

void tst_RecordEditor::longPasteIntoTheNoteKeepsItsSize()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    RecordingPresenter presenter;
    editor->onModifica();
    auto *note = boxOf<QPlainTextEdit>(*editor, "txtNote");
    note->selectAll();
    // 10000 characters on the clipboard, pasted with Ctrl+V into the note.
    QGuiApplication::clipboard()->setText(QString(10000, QLatin1Char('n')));
    note->setFocus();
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    // The note keeps only the first 255, and exactly that length is saved.
    QCOMPARE(note->toPlainText().size(), 255);
    editor->onSalva();
    QCOMPARE(editor->operation(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT LENGTH(sNote) FROM tblTitoli WHERE IDTitolo = 1"))
                 .toInt(),
             255);
}

void tst_RecordEditor::movesAndGridFollowEachOther()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    auto *grid = boxOf<QTableView>(*editor, "grdMain");
    editor->onMove(2);
    // Moving by the handler puts the grid on the matching row; with N records onMove(2) leaves it
    // on row N-1.
    QCOMPARE(grid->currentIndex().row(), editor->dcMain()->recordCount() - 1);
    // The other way: choosing grid row 1 moves the record source to position 1 and shows that
    // row's key.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    QCOMPARE(editor->dcMain()->position(), 1);
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtID")->text(),
             grid->model()->index(1, 0).data().toString());
    // While editing the grid cannot change the record.
    editor->onModifica();
    QVERIFY(!grid->isEnabled());
}

void tst_RecordEditor::findRecordWhileEditingAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps the edit") << 7;
    QTest::newRow("Yes abandons it") << 6;
}

void tst_RecordEditor::findRecordWhileEditingAsks()
{
    QFETCH(int, answer);
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    editor->onModifica();
    RecordingPresenter presenter;
    presenter.answer(answer);
    editor->fnCallFindRecord(3);
    QCOMPARE(presenter.boxes.size(), 1);
    // No keeps operation 2 on record 1; Yes abandons the edit and shows record 3.
    QCOMPARE(editor->operation(), answer == 7 ? 2 : 0);
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtID")->text(),
             answer == 7 ? QStringLiteral("1") : QStringLiteral("3"));
}

void tst_RecordEditor::vatPercentage()
{
    RecordEditor *editor = open(QStringLiteral("frmAliquoteIVA"));
    RecordingPresenter presenter;
    editor->onNuovo();
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("Speciale"));
    auto *percentage = boxOf<QLineEdit>(*editor, "txtPercentuale");
    // Typed "1a00" becomes "10": the letter is dropped and the third digit refused.
    QTest::keyClicks(percentage, QStringLiteral("1a00"));
    QCOMPARE(percentage->text(), QStringLiteral("10")); // letters refused, two digits at most
    percentage->clear();
    // clear() sends no textEdited, so the signal is sent by hand for the editor to see the change.
    emit percentage->textEdited(QString());
    editor->onSalva();
    // The single box is the save confirmation; an empty percentage raises no error.
    QCOMPARE(editor->operation(), 0); // an empty percentage is accepted
    QCOMPARE(presenter.boxes.size(), 1);

    // A percentage that is no number (pasted past the filter) gives Formato Dati.
    editor->onModifica();
    // setText bypasses the validator, putting a value the filter would refuse into the field.
    percentage->setText(QStringLiteral("x"));
    emit percentage->textEdited(QStringLiteral("x"));
    editor->onSalva();
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("[ Percentuale ]"));
    QCOMPARE(presenter.boxes.last().text,
             QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
    // The format error keeps the change open, at operation 2.
    QCOMPARE(editor->operation(), 2);
}

void tst_RecordEditor::unitAbbreviation()
{
    RecordEditor *editor = open(QStringLiteral("frmUnitaDiMisura"));
    RecordingPresenter presenter;
    editor->onNuovo();
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("Vassoio"));
    editor->onSalva();
    // Saving without an abbreviation is refused with a box titled after the field.
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ Abbreviazione ]"));
    auto *abbreviation = boxOf<QLineEdit>(*editor, "txtAbbreviazione");
    QTest::keyClicks(abbreviation, QStringLiteral("v1as"));
    // Typed "v1as" becomes "VA": the digit is dropped, letters go upper case and only two are
    // kept.
    QCOMPARE(abbreviation->text(), QStringLiteral("VA"));
    editor->onSalva();
    QCOMPARE(editor->operation(), 0);
    QCOMPARE(editor->dcMain()->value(QStringLiteral("sAbbreviazione")).toString(),
             QStringLiteral("VA"));
}

void tst_RecordEditor::protectedClass()
{
    RecordEditor *editor = open(QStringLiteral("frmClassiVoci"));
    // Class 1 is locked in the test data, and that lock is what disables Modifica and Elimina.
    QVERIFY(
        m_db->scalar(QStringLiteral("SELECT bLocked FROM tblClassi WHERE IDClasse = 1")).toBool());
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtID")->text(), QStringLiteral("1"));
    QVERIFY(!enabled(*editor, "Modifica"));
    QVERIFY(!enabled(*editor, "Elimina"));
    QVERIFY(enabled(*editor, "Stampa"));
    // Moving to an unlocked class enables Modifica again.
    editor->onMove(1);
    QVERIFY(enabled(*editor, "Modifica"));
    // Back by the grid and by the key search: still protected.
    auto *grid = boxOf<QTableView>(*editor, "grdMain");
    // Reaching class 1 by the grid or by the key search must disable its buttons again, as opening
    // on it did.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QVERIFY(!enabled(*editor, "Modifica"));
    editor->onMove(2);
    editor->fnCallFindRecord(1);
    QVERIFY(!enabled(*editor, "Elimina"));
    RecordingPresenter presenter;
    // The shortcuts of disabled buttons do nothing and ask nothing, and the locked row stays in
    // the table.
    QTest::keyClick(editor, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(editor->operation(), 0);
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblClassi WHERE IDClasse = 1")).toInt(),
        1);
}

void tst_RecordEditor::closeOnlyWhenIdle()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    editor->onNuovo();
    QVERIFY(!enabled(*editor, "Chiudi"));
    // Chiudi is disabled during an open edit, so its shortcut leaves the screen visible.
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(editor->isVisible());
}

void tst_RecordEditor::keySearchShowsTheRecordFound()
{
    RecordEditor *editor = open(QStringLiteral("frmClassiVoci"));
    editor->onMove(1);
    // In place of running the search dialog, this types key 1 and clicks OK, then returns the
    // dialog's result.
    DialogRunner::fnInstall([](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("txtCerca"))->setText(QStringLiteral("1"));
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return dialog->result();
    });
    // The ID image button reacts to a mouse press; the runner is removed right after so no later
    // dialog reaches it.
    QTest::mousePress(editor->findChild<QWidget *>(QStringLiteral("imgBtnID")), Qt::LeftButton);
    DialogRunner::fnInstall({});
    QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("txtID"))->text(), QStringLiteral("1"));
    // The class found is protected: its buttons follow it.
    QVERIFY(!enabled(*editor, "Modifica"));
    QVERIFY(!enabled(*editor, "Elimina"));
}

void tst_RecordEditor::printsEveryRecord_data()
{
    QTest::addColumn<QString>("screen");
    // A description from the list, so the check fails if only the record shown is printed.
    QTest::addColumn<QString>("printed"); // a record's description, as the list shows it
    QTest::newRow("titles") << "frmTitoliAnagrafici"
                            << "Dott.ssa";
    QTest::newRow("VAT rates") << "frmAliquoteIVA"
                               << "Esente";
    QTest::newRow("units") << "frmUnitaDiMisura"
                           << "Chilogrammo";
    QTest::newRow("classes") << "frmClassiVoci"
                             << "Antipasti";
}

void tst_RecordEditor::printsEveryRecord()
{
    QFETCH(QString, screen);
    QFETCH(QString, printed);
    const QString pdf = m_db->filePath(QStringLiteral("lista.pdf"));
    // Printing writes to this PDF file while set; it is reset once the print is done.
    mdlReport::fnSetPdfOutput(pdf);
    RecordEditor *editor = open(screen);
    // Moves off the first record so the check that it comes back after printing means something.
    editor->onMove(1);
    const QString shown = editor->findChild<QLineEdit *>(QStringLiteral("txtID"))->text();
    // Ctrl+Shift+P prints: it acts as a plain click, not as one with Shift held.
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    mdlReport::fnSetPdfOutput(QString());
    QVERIFY(QFile::exists(pdf));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    // The PDF is read back as text by the pdftotext program, and on failure the extracted text is
    // printed.
    QVERIFY2(content.contains(printed), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("La Mia Trattoria")));
    // Back on the record shown before printing.
    QCOMPARE(editor->findChild<QLineEdit *>(QStringLiteral("txtID"))->text(), shown);
}

void tst_RecordEditor::printWithShiftOpensTheDesigner()
{
    const QString pdf = m_db->filePath(QStringLiteral("nulla.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    QStringList opened;
    DialogRunner::fnInstall([&](QDialog *dialog) {
        opened << dialog->windowTitle();
        return int(QDialog::Rejected);
    });
    // Shift and Alt each open a dialog, captured by title and rejected, instead of printing.
    editor->onStampa(Qt::ShiftModifier);
    editor->onStampa(Qt::AltModifier);
    DialogRunner::fnInstall({});
    mdlReport::fnSetPdfOutput(QString());
    QCOMPARE(opened.size(), 2);
    QVERIFY(opened.first().contains(QStringLiteral("Designer")));
    // The file must not exist: with both dialogs rejected, nothing is printed.
    QVERIFY(!QFile::exists(pdf)); // nothing printed
}

void tst_RecordEditor::helpOpensTheScreensPage_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("page");
    QTest::newRow("titles") << "frmTitoliAnagrafici"
                            << "titoli.html";
    QTest::newRow("VAT rates") << "frmAliquoteIVA"
                               << "aliquote_iva.html";
    QTest::newRow("units") << "frmUnitaDiMisura"
                           << "unita_di_misura.html";
    QTest::newRow("classes") << "frmClassiVoci"
                             << "classi.html";
}

void tst_RecordEditor::helpOpensTheScreensPage()
{
    QFETCH(QString, screen);
    QFETCH(QString, page);
    RecordEditor *editor = open(screen);
    QList<QUrl> opened;
    // Captures each URL the help button would open, returning success without opening anything.
    mdlAPI::fnSetShellOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    QTest::mousePress(editor->findChild<QWidget *>(QStringLiteral("imgBtnAiuto")), Qt::LeftButton);
    mdlAPI::fnSetShellOpener({});
    QCOMPARE(opened.size(), 1);
    // One page per screen, from Language/HELP in the test folder, and the file must exist there.
    QCOMPARE(opened.first().toLocalFile(), m_db->filePath(QStringLiteral("Language/HELP/") + page));
    QVERIFY(QFile::exists(opened.first().toLocalFile()));
}

void tst_RecordEditor::saveWaitsForAnotherProgramsWrite()
{
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    RecordingPresenter presenter;
    editor->onNuovo();
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("Dottore"));
    QElapsedTimer clock;
    clock.start();
    {
        // Another program writes for a while, well within the wait for a busy database.
        WriteLockHolder other(AppState::instance().databasePath, 700);
        editor->onSalva();
        QVERIFY(other.committed());
    }
    // At least 500 ms pass, so the save waited for the writer rather than failing at once.
    QVERIFY(clock.elapsed() >= 500);
    QCOMPARE(presenter.boxes.size(), 1); // the confirmation only
    QCOMPARE(editor->operation(), 0);
    // Both rows are counted: the one the other writer committed and the one the editor saved.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli WHERE sDescrizione IN "
                                         "('Dottore', 'Altro programma')"))
                 .toInt(),
             2);
}

void tst_RecordEditor::saveFailureSaysWhy_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("messageKey");
    // Each failure names its cause with the mdlDatabase text under messageKey, shown in a box
    // titled Salva.
    QTest::newRow("another program writes too long")
        << QStringLiteral("busy") << QStringLiteral("Occupato");
    QTest::newRow("read-only database")
        << QStringLiteral("read-only") << QStringLiteral("Sola Lettura");
    // An error the user can do nothing about is still named, and points at the log.
    QTest::newRow("unexpected error") << QStringLiteral("other") << QStringLiteral("Errore");
}

void tst_RecordEditor::saveFailureSaysWhy()
{
    QFETCH(QString, condition);
    QFETCH(QString, messageKey);
    RecordEditor *editor = open(QStringLiteral("frmTitoliAnagrafici"));
    const int before = m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt();
    RecordingPresenter presenter;
    editor->onNuovo();
    QTest::keyClicks(boxOf<QLineEdit>(*editor, "txtDescrizione"), QStringLiteral("Dottore"));
    if (condition == QLatin1String("busy")) {
        // This writer holds the database longer than the save waits, so the save gives up while
        // the holder still commits its own row.
        WriteLockHolder other(AppState::instance().databasePath, 2500);
        editor->onSalva();
    } else if (condition == QLatin1String("other")) {
        // A value too big for the database: neither busy nor a refusal of the data.
        QVERIFY(m_db->exec(QStringLiteral("CREATE TRIGGER tooBig BEFORE INSERT ON tblTitoli "
                                          "BEGIN SELECT zeroblob(2000000000); END")));
        editor->onSalva();
    } else {
        // query_only makes SQLite refuse every write; it is switched off again once the save has
        // failed.
        QVERIFY(m_db->exec(QStringLiteral("PRAGMA query_only = ON")));
        editor->onSalva();
        QVERIFY(m_db->exec(QStringLiteral("PRAGMA query_only = OFF")));
    }
    QCOMPARE(presenter.boxes.size(), 2); // the confirmation, then why the save failed
    const RecordingPresenter::Box box = presenter.boxes.last();
    QCOMPARE(box.title, QStringLiteral("Salva"));
    // The expected text is read from the same texts the screen uses, so a changed translation does
    // not break the test.
    const QString told = ScreenTexts(QStringLiteral("mdlDatabase")).text(messageKey);
    // Only the unexpected error adds a new line and the log file's path to its text.
    QCOMPARE(box.text, condition == QLatin1String("other")
                           ? told + QLatin1Char('\n') + mdlDatabase::fnLogFilePath()
                           : told);
    // Nothing written, and the edit goes on with what was typed.
    QCOMPARE(editor->operation(), 1);
    // The failed save keeps the new record open with what was typed.
    QCOMPARE(boxOf<QLineEdit>(*editor, "txtDescrizione")->text(), QStringLiteral("Dottore"));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli WHERE sDescrizione = "
                                         "'Dottore'"))
                 .toInt(),
             0);
    // Nothing is added except, when busy, the holder's own committed row.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblTitoli")).toInt(),
             before + (condition == QLatin1String("busy") ? 1 : 0));
}

QTEST_MAIN(tst_RecordEditor)
#include "tst_recordeditor.moc"
