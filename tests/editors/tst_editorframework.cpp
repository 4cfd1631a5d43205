#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/recordeditor.h"
#include "settings/imagebutton.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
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

private:
    EditorDefinition persons();
    RecordEditor *open(const EditorDefinition &definition);
    template <typename T> T *box(const char *name) const
    {
        return qobject_cast<T *>(m_editor->box(QString::fromLatin1(name)));
    }
    void type(const char *name, const QString &text) const
    {
        QLineEdit *line = box<QLineEdit>(name);
        line->setText(text);
        emit line->textEdited(text);
    }
    QVariant stored(const QString &sql) const { return m_db->scalar(sql); }

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<RecordEditor> m_editor;
    bool m_failChildren = false;
    QList<qint64> m_committed;
};

EditorDefinition tst_EditorFramework::persons()
{
    const QString people = QStringLiteral("tblAnagrafiche");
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
        if (m_failChildren)
            return false;
        QSqlQuery child(mdlDatabase::fnMainDatabase());
        child.prepare(QStringLiteral("INSERT INTO tblDestinatari (IDDestinatario, IDEMail, "
                                     "IDAnagrafica) VALUES (?, 1, ?)"));
        child.addBindValue(mdlDatabase::fnGetFreeID(QStringLiteral("tblDestinatari")));
        child.addBindValue(key);
        return child.exec();
    };
    definition.steps.refuseDelete = [](qint64 key) {
        QSqlQuery documents(mdlDatabase::fnMainDatabase());
        documents.prepare(
            QStringLiteral("SELECT 1 FROM tblDocumentiFiscali WHERE IDIntestatario = ?"));
        documents.addBindValue(key);
        return documents.exec() && documents.next() ? QStringLiteral("ha documenti") : QString();
    };
    definition.steps.beforeDelete = [](qint64 key) {
        QSqlQuery children(mdlDatabase::fnMainDatabase());
        children.prepare(QStringLiteral("DELETE FROM tblDestinatari WHERE IDAnagrafica = ?"));
        children.addBindValue(key);
        return children.exec();
    };
    definition.steps.afterCommit = [this](RecordEditor &, qint64 key) { m_committed << key; };
    return definition;
}

void tst_EditorFramework::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_failChildren = false;
    m_committed.clear();
}

void tst_EditorFramework::cleanup()
{
    m_editor.reset();
    m_db.reset();
}

RecordEditor *tst_EditorFramework::open(const EditorDefinition &definition)
{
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
    QCOMPARE(titles->itemData(0).toLongLong(), 0); // the blank entry first
    const int chosen = titles->findText(QStringLiteral("Dott."));
    QVERIFY(chosen > 0);
    titles->setCurrentIndex(chosen);
    emit titles->activated(chosen);
    type("txtDataDiNascita", QStringLiteral("5/3/80"));
    box<QCheckBox>("chkNascitaEstero")->click();
    type("txtCap", QStringLiteral("47121"));
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QVERIFY(presenter.boxes.size() == 1); // only the confirmation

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
    QCOMPARE(m_committed, QList<qint64>{1});
    // Shown again: the computed box and the lookup follow the record; locked in view.
    QCOMPARE(box<QLineEdit>("txtNominativo")->text(), QStringLiteral("ÈRCOLI Ada"));
    QCOMPARE(titles->currentText(), QStringLiteral("Dott."));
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
    QCOMPARE(box<QLineEdit>("txtDataDiNascita")->text(), QStringLiteral("02/01/1970"));
    m_editor->onModifica();
    type("txtDataDiNascita", QString());
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QVERIFY(stored(QStringLiteral("SELECT dtDataDiNascita FROM tblAnagrafiche")).isNull());
}

void tst_EditorFramework::badBoxesAreRefused_data()
{
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QString>("title"); // the label the message names
    QTest::newRow("no surname") << QString() << QString() << QString()
                                << QStringLiteral("Cognome o Ragione Sociale");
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
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);
}

void tst_EditorFramework::saveStepsAreAllOrNothing()
{
    RecordingPresenter presenter;
    open(persons());
    m_editor->onNuovo();
    type("txtCognomeRS", QStringLiteral("Rossi"));
    m_failChildren = true;
    m_editor->onSalva();
    // The child rows failed: the person is not written either, and what was typed stays.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QCOMPARE(box<QLineEdit>("txtCognomeRS")->text(), QStringLiteral("Rossi"));
    QVERIFY(m_committed.isEmpty());
    QCOMPARE(presenter.boxes.last().icon, MessagePresenter::Icon::Error);

    // Once the steps go through, the same edit is saved whole.
    m_failChildren = false;
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 1);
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
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari")).toInt(), 0);
    QCOMPARE(m_committed, QList<qint64>{1});
}

void tst_EditorFramework::buttonsFollowTheDeclaration()
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCognomeRS) VALUES (1, 'Rossi')")));
    EditorDefinition fixedRecord = persons();
    fixedRecord.buttons = {.adds = false, .moves = false, .prints = false};
    open(fixedRecord);
    const auto enabled = [this](const char *name) {
        return m_editor->button(QString::fromLatin1(name))->isButtonEnabled();
    };
    QVERIFY(!enabled("Nuovo"));
    QVERIFY(!enabled("Elimina"));
    QVERIFY(!enabled("Primo"));
    QVERIFY(enabled("Modifica"));
    QVERIFY(m_editor->button(QStringLiteral("Stampa"))->isHidden());
    // The declared search sits beside its box, on while a record is shown.
    QVERIFY(enabled("CognomeRS"));
    QCOMPARE(m_editor->button(QStringLiteral("CognomeRS"))->active()->toolTip(),
             QStringLiteral("Cerca [Cognome o Ragione Sociale]"));
    QVERIFY(!enabled("DataDiNascita")); // the date picker only while editing
    m_editor->onModifica();
    QVERIFY(enabled("DataDiNascita"));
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
    QCOMPARE(source->value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("amato"));
    m_editor->fnApplyQuery({.where = QStringLiteral("IDCategoria = ?"), .values = {1}});
    QCOMPARE(source->recordCount(), 2);
    // The screen's own order still holds under the filter.
    QCOMPARE(source->value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("amato"));
    m_editor->onMove(2);
    QCOMPARE(source->value(QStringLiteral("sCognomeRS")).toString(), QStringLiteral("Zanotti"));
}

QTEST_MAIN(tst_EditorFramework)
#include "tst_editorframework.moc"
