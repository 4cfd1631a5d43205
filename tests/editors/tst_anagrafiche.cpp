/*
 * Drives the registry editor frmAnagrafiche, and its modal dialog, the way a user would, and
 * checks what reaches tblAnagrafiche. init gives each test function and each data row a fresh
 * TestDatabase. open() builds and shows the editor, and the type and pick helpers set a box and
 * then emit the user-input signal, so the form's handlers run as for real typing. A
 * RecordingPresenter in each test records every message box, so tests count boxes and compare
 * their titles and texts. Prints go to a PDF file that pdftotext reads back. cleanup destroys the
 * editor before the database and resets the shell-opener and PDF-output hooks, so no test inherits
 * them.
 */
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/frmanagrafiche.h"
#include "editors/frmanagrafichemodal.h"
#include "editors/frmcerca.h"
#include "printing/mdlreport.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "support/datepickerdriver.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "widgets/municipalitycompleter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QUrl>

#include <memory>

// The registry of persons and firms: its card, its checks and warning, the deletes it refuses,
// its links and prints, and the quick dialog of the dining room.
class tst_Anagrafiche : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void addsACustomerWithEveryDetail();
    void townOffersMunicipalitiesAndFillsThePostcode();
    void findsBySurnameIgnoringCaseAndAccents_data();
    void findsBySurnameIgnoringCaseAndAccents();
    void checksBeforeSaving_data();
    void checksBeforeSaving();
    void invoiceDataChecked_data();
    void invoiceDataChecked();
    void duplicateNameWarnsAndSaves();
    void deleteRefusedWhilePointedTo_data();
    void deleteRefusedWhilePointedTo();
    void clearingTheBirthDateClearsIt();
    void birthDateFromThePickerIsSaved_data();
    void birthDateFromThePickerIsSaved();
    void linksOpenOnlyWebAndMail_data();
    void linksOpenOnlyWebAndMail();
    void categoryFilterNarrowsListAndPrint();
    void cardPrintShowsThePerson();
    void dialogAddsAPersonForTheCaller();
    void dialogCancelLeavesTheCaller();

private:
    // Replaces any earlier editor, runs fnInit before showing it, and returns the pointer the
    // unique_ptr keeps owning.
    frmAnagrafiche *open();
    // Looks a box up by its name in the editor; qobject_cast gives null when the widget is not of
    // type T.
    template <typename T> T *box(const char *name) const
    {
        return qobject_cast<T *>(m_editor->box(QString::fromLatin1(name)));
    }
    // setText alone does not emit textEdited, which only fires for user edits, so it is emitted by
    // hand to let the form react. The box must be a QLineEdit.
    static void type(QWidget *box, const QString &text)
    {
        auto *line = qobject_cast<QLineEdit *>(box);
        line->setText(text);
        emit line->textEdited(text);
    }
    void type(const char *name, const QString &text) const
    {
        type(m_editor->box(QString::fromLatin1(name)), text);
    }
    // findText gives -1 for text the combo lacks, which fails the check. setCurrentIndex does not
    // emit activated, so that signal is emitted to run the form's user handler.
    static void pick(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void pick(const char *name, const QString &text) const { pick(box<QComboBox>(name), text); }
    // Returns the first column of the first row of a query run on the test database.
    QVariant stored(const QString &sql) const { return m_db->scalar(sql); }
    // Returns the PDF's text as extracted by the external pdftotext tool, which writes to standard
    // output when given "-".
    QString pdfText(const QString &pdf) const;
    // Inserts three persons straight into the table: Rossi (key 1) and Bianchi (key 3) in category
    // 1, and Èrcoli (key 2) in category 4.
    void addPeople() const;

    // Created in init and dropped in cleanup, so each data row sees an empty registry.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmAnagrafiche> m_editor;
};

void tst_Anagrafiche::init()
{
    // Runs before each test function and each of its data rows.
    m_db = std::make_unique<TestDatabase>();
}

void tst_Anagrafiche::cleanup()
{
    // The editor goes first, while the database it was opened on still exists.
    m_editor.reset();
    m_db.reset();
    // Clears the URL recorder and the PDF path installed by the link and print tests.
    mdlAPI::fnSetShellOpener({});
    mdlReport::fnSetPdfOutput(QString());
}

frmAnagrafiche *tst_Anagrafiche::open()
{
    m_editor = std::make_unique<frmAnagrafiche>();
    m_editor->fnInit();
    m_editor->resize(1200, 800);
    m_editor->show();
    return m_editor.get();
}

void tst_Anagrafiche::addPeople() const
{
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, sCodiceInterno, IDCategoria, sCognomeRS, "
        "sNome, sIndirizzo, sCap, sCitta, sEMail, sSitoWeb) VALUES "
        "(1, 'R1', 1, 'Rossi', 'Mario', 'Via Roma 1', '47121', 'Forlì', 'mario@example.com', "
        "'www.example.com'), "
        "(2, NULL, 4, 'Èrcoli', 'Ada', NULL, NULL, NULL, NULL, NULL), "
        "(3, NULL, 1, 'Bianchi', 'Luca', NULL, NULL, NULL, NULL, NULL)")));
    // Rows inserted with raw SQL bypass the editor, so the table's sort columns are filled here
    // before any search or list reads them.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblAnagrafiche")));
}

QString tst_Anagrafiche::pdfText(const QString &pdf) const
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    text.waitForFinished();
    return QString::fromUtf8(text.readAllStandardOutput());
}

void tst_Anagrafiche::addsACustomerWithEveryDetail()
{
    RecordingPresenter presenter;
    open();
    // The card's boxes as declared: the chamber-of-commerce number is kept but never shown.
    QVERIFY(m_editor->box(QStringLiteral("txtCCIAA"))->isHidden());
    // Three choices, one of them the empty one that a new person starts with.
    QCOMPARE(box<QComboBox>("cmbSesso")->count(), 3);
    m_editor->onNuovo();
    pick("cmbCategoria", QStringLiteral("Clienti"));
    pick("cmbTitolo", QStringLiteral("Dott."));
    // The surrounding spaces are trimmed: the row stores "Verdi".
    type("txtCognomeRS", QStringLiteral("  Verdi "));
    type("txtNome", QStringLiteral("Giulia"));
    type("txtCap", QStringLiteral("47121"));
    // Day first: "5/3/1980" is stored as 1980-03-05.
    type("txtDataDiNascita", QStringLiteral("5/3/1980"));
    pick("cmbSesso", QStringLiteral("F"));
    box<QPlainTextEdit>("txtNote")->setPlainText(QStringLiteral("Tavolo vicino alla finestra"));
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    // A single box proves that no duplicate warning or refusal came before the confirmation.
    QCOMPARE(presenter.boxes.size(), 1); // the confirmation only
    QCOMPARE(stored(QStringLiteral(
                        "SELECT IDCategoria || '|' || t.sDescrizione || '|' || sCognomeRS || '|' "
                        "|| dtDataDiNascita || '|' || sSesso || '|' || a.sNote FROM "
                        "tblAnagrafiche a JOIN tblTitoli t ON t.IDTitolo = a.IDTitolo"))
                 .toString(),
             QStringLiteral("1|Dott.|Verdi|1980-03-05|F|Tavolo vicino alla finestra"));
    // After the save the card reloads, showing the stored sex again.
    QCOMPARE(box<QComboBox>("cmbSesso")->currentText(), QStringLiteral("F"));

    // The next new person starts in the category and title of the one shown.
    m_editor->onNuovo();
    QCOMPARE(box<QComboBox>("cmbCategoria")->currentText(), QStringLiteral("Clienti"));
    // Sex is not carried over: it starts empty.
    QCOMPARE(box<QComboBox>("cmbSesso")->currentText(), QString());
    type("txtCognomeRS", QStringLiteral("Neri"));
    m_editor->onSalva();
    QCOMPARE(
        stored(QStringLiteral("SELECT IDCategoria FROM tblAnagrafiche WHERE sCognomeRS = 'Neri'"))
            .toInt(),
        1);
}

void tst_Anagrafiche::townOffersMunicipalitiesAndFillsThePostcode()
{
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    pick("cmbCategoria", QStringLiteral("Clienti"));
    type("txtCognomeRS", QStringLiteral("Verdi"));
    // Typed without the accent, offered with it; choosing it fills postcode, province, region.
    type("txtCitta", QStringLiteral("forli"));
    // A single completer exists at this point, so findChild gets the one on the town box.
    auto *town = m_editor->findChild<MunicipalityCompleter *>();
    QVERIFY(town);
    const QStringList offered = qobject_cast<QStringListModel *>(town->model())->stringList();
    QVERIFY2(offered.contains(QStringLiteral("Forlì (FC)")), qPrintable(offered.join(u',')));
    // The chosen entry is split into town and province. The stored postcode 47100 also comes from
    // this choice, since none was typed.
    emit town->activated(QStringLiteral("Forlì (FC)"));
    QCOMPARE(box<QLineEdit>("txtCitta")->text(), QStringLiteral("Forlì"));
    QCOMPARE(box<QLineEdit>("txtProvincia")->text(), QStringLiteral("FC"));
    // A foreign state as the place of birth ticks "born abroad".
    type("txtLuogoDiNascita", QStringLiteral("germ"));
    const QList<MunicipalityCompleter *> completers =
        m_editor->findChildren<MunicipalityCompleter *>();
    // One completer for the town and one for the place of birth; the loop fires only the one
    // attached to the birth-place box.
    QCOMPARE(completers.size(), 2);
    for (MunicipalityCompleter *places : completers) {
        if (places->widget() == m_editor->box(QStringLiteral("txtLuogoDiNascita")))
            emit places->activated(QStringLiteral("Germania"));
    }
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(stored(QStringLiteral("SELECT sCitta || '|' || sCap || '|' || sProvincia || '|' || "
                                   "sLuogoDiNascita || '|' || bNascitaEstero FROM tblAnagrafiche"))
                 .toString(),
             QStringLiteral("Forlì|47100|FC|Germania|1"));
}

void tst_Anagrafiche::findsBySurnameIgnoringCaseAndAccents_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("found");
    // "ros" matches the start of "Rossi" in another case, so person 1 is found.
    QTest::newRow("beginning, other case") << "ros" << qint64(1);
    QTest::newRow("no accent typed") << "ercoli" << qint64(2);
    // "ÈRC" matches "Èrcoli" with accent and capitals; "ercoli" above matches it without either.
    QTest::newRow("accent and capitals") << "ÈRC" << qint64(2);
}

void tst_Anagrafiche::findsBySurnameIgnoringCaseAndAccents()
{
    QFETCH(QString, typed);
    QFETCH(qint64, found);
    // Persons must exist before the editor opens so that its record source loads them.
    addPeople();
    RecordingPresenter presenter;
    open();
    // The search button beside the surname box carries the field label in its tooltip.
    QCOMPARE(m_editor->button(QStringLiteral("CognomeRS"))->active()->toolTip(),
             QStringLiteral("Cerca [Cognome o Ragione Sociale]"));
    // The search dialog is set up as the editor would set it up: the table, the field searched,
    // the key copied back and a text comparison.
    frmCerca dialog;
    dialog.SourceForm = m_editor.get();
    dialog.SearchTable = QStringLiteral("tblAnagrafiche");
    dialog.SearchField = QStringLiteral("sCognomeRS");
    dialog.MainField = QStringLiteral("IDAnagrafica");
    dialog.ValType = frmCerca::ValText;
    dialog.fnInit();
    dialog.findChild<QLineEdit *>(QStringLiteral("txtCerca"))->setText(typed);
    // Confirming moves the editor's record source to the match, whose key is compared to the
    // expected one.
    dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    QCOMPARE(m_editor->dcMain()->value(QStringLiteral("IDAnagrafica")).toLongLong(), found);
}

void tst_Anagrafiche::checksBeforeSaving_data()
{
    QTest::addColumn<bool>("category");
    QTest::addColumn<QString>("postcode");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("mail");
    QTest::addColumn<QString>("title"); // of the refusal; empty when saved
    QTest::newRow("all empty but the required") << true << ""
                                                << ""
                                                << ""
                                                << "";
    // 29/02/2024 is a real leap day; the "no such day" row shows that 29/02/2023 is refused.
    QTest::newRow("all well") << true << "47121"
                              << "29/02/2024"
                              << "a@b.it"
                              << "";
    QTest::newRow("no category") << false << ""
                                 << ""
                                 << ""
                                 << "[ Categoria ]";
    QTest::newRow("postcode of 4 digits") << true << "4712"
                                          << ""
                                          << ""
                                          << "[ C.a.p. ]";
    QTest::newRow("postcode with a letter") << true << "4712a"
                                            << ""
                                            << ""
                                            << "[ C.a.p. ]";
    QTest::newRow("no such day") << true << ""
                                 << "29/02/2023"
                                 << ""
                                 << "[ Data di nascita ]";
    QTest::newRow("mail without @") << true << ""
                                    << ""
                                    << "mario.example.com"
                                    << "[ E-Mail ]";
    // Postcode, date and mail are all wrong, yet only the postcode is reported: the checks run in
    // order and stop at the first failure, as the single box checked below shows.
    QTest::newRow("postcode before date") << true << "123"
                                          << "99/99/99"
                                          << "x"
                                          << "[ C.a.p. ]";
}

void tst_Anagrafiche::checksBeforeSaving()
{
    QFETCH(bool, category);
    QFETCH(QString, postcode);
    QFETCH(QString, date);
    QFETCH(QString, mail);
    QFETCH(QString, title);
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    // Leaving the category unpicked keeps it empty, which the "no category" row expects to be
    // refused.
    if (category)
        pick("cmbCategoria", QStringLiteral("Clienti"));
    type("txtCognomeRS", QStringLiteral("Rossi"));
    type("txtCap", postcode);
    type("txtDataDiNascita", date);
    type("txtEMail", mail);
    m_editor->onSalva();
    // Counts rows rather than reading the editor, so only what reached the table matters.
    const int saved = stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt();
    if (title.isEmpty()) {
        QCOMPARE(saved, 1);
        return;
    }
    QCOMPARE(saved, 0);
    // A refusal keeps the editor adding, with the typed values still there to correct.
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, title);
}

// What the electronic invoices need is checked as the exchange system checks it: an Italian VAT
// number's check digit (a foreign one is taken as written), a tax code's check letter, a
// recipient code of six or seven characters, a mail address for the certified mail, a country of
// two letters. A new person lives in Italy.
void tst_Anagrafiche::invoiceDataChecked_data()
{
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("vatNumber");
    QTest::addColumn<QString>("taxCode");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("pec");
    QTest::addColumn<QString>("title"); // of the refusal; empty when saved
    QTest::newRow("a firm") << "IT"
                            << "01234567897"
                            << "01234567897"
                            << "M5UXCR1"
                            << ""
                            << "";
    QTest::newRow("a public administration") << "IT"
                                             << ""
                                             << "80001234568"
                                             << "UFABCD"
                                             << ""
                                             << "";
    // A VAT number written with its IT prefix is accepted, and a certified mail address can stand
    // without a recipient code.
    QTest::newRow("certified mail only") << "IT"
                                         << "IT01234567897"
                                         << ""
                                         << ""
                                         << "fatture@pec.example.it"
                                         << "";
    // With country DE the VAT number is not put through the Italian check.
    QTest::newRow("a firm abroad") << "DE"
                                   << "DE811907980"
                                   << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("an Italian VAT number with a wrong digit") << "IT"
                                                              << "01234567898"
                                                              << ""
                                                              << ""
                                                              << ""
                                                              << "[ Partita I.V.A. ]";
    QTest::newRow("a tax code with a wrong check letter") << "IT"
                                                          << ""
                                                          << "RSSMRA80A01H501X"
                                                          << ""
                                                          << ""
                                                          << "[ Codice Fiscale ]";
    QTest::newRow("a recipient code too short") << "IT"
                                                << ""
                                                << ""
                                                << "AB12"
                                                << ""
                                                << "[ Codice Destinatario ]";
    QTest::newRow("certified mail without a domain") << "IT"
                                                     << ""
                                                     << ""
                                                     << ""
                                                     << "fatture@pec"
                                                     << "[ PEC ]";
    QTest::newRow("a country with a digit") << "I1"
                                            << ""
                                            << ""
                                            << ""
                                            << ""
                                            << "[ Paese (ISO) ]";
}

void tst_Anagrafiche::invoiceDataChecked()
{
    QFETCH(QString, country);
    QFETCH(QString, vatNumber);
    QFETCH(QString, taxCode);
    QFETCH(QString, recipient);
    QFETCH(QString, pec);
    QFETCH(QString, title);
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    // The country box is preset to IT on a new person before anything is typed.
    QCOMPARE(qobject_cast<QLineEdit *>(m_editor->box(QStringLiteral("txtPaese")))->text(),
             QStringLiteral("IT"));
    pick("cmbCategoria", QStringLiteral("Clienti"));
    type("txtCognomeRS", QStringLiteral("Bertelli"));
    // Country is typed before the numbers, and each row sets every box, even if only to an empty
    // text.
    type("txtPaese", country);
    type("txtPartitaIVA", vatNumber);
    type("txtCodiceFiscale", taxCode);
    type("txtCodiceDestinatario", recipient);
    type("txtPEC", pec);
    m_editor->onSalva();
    const int saved = stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt();
    if (title.isEmpty()) {
        QCOMPARE(saved, 1);
        QCOMPARE(stored(QStringLiteral("SELECT sPaese || '|' || sCodiceDestinatario || '|' || "
                                       "sPEC FROM tblAnagrafiche"))
                     .toString(),
                 country + QLatin1Char('|') + recipient + QLatin1Char('|') + pec);
        return;
    }
    QCOMPARE(saved, 0);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, title);
}

void tst_Anagrafiche::duplicateNameWarnsAndSaves()
{
    addPeople();
    RecordingPresenter presenter;
    open();
    m_editor->onNuovo();
    pick("cmbCategoria", QStringLiteral("Clienti"));
    // "ROSSI mario" matches the stored "Rossi Mario" although both words differ in case.
    type("txtCognomeRS", QStringLiteral("ROSSI"));
    type("txtNome", QStringLiteral("mario"));
    m_editor->onSalva();
    QCOMPARE(presenter.boxes.size(), 2); // the warning, then the confirmation
    const RecordingPresenter::Box warning = presenter.boxes.first();
    QCOMPARE(warning.icon, MessagePresenter::Icon::Exclamation);
    // The warning's title is the program's own name as shown; only its text concerns the match.
    QCOMPARE(warning.title, QStringLiteral("Ormella 3"));
    // The warning lists the matching person: internal code in brackets, name, street, then
    // postcode and town.
    QCOMPARE(warning.text,
             QStringLiteral("Il nominativo appena inserito potrebbe essere già in archivio!\n"
                            "[R1]\nRossi Mario\nVia Roma 1\n47121 Forlì"));
    // The warning does not stop the save: the new row is there, keeping the case it was typed in.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche WHERE sCognomeRS = "
                                   "'ROSSI'"))
                 .toInt(),
             1);

    // A quote in the name is a value like any other; a modification never warns.
    presenter.boxes.clear();
    m_editor->onModifica();
    type("txtNome", QStringLiteral("Mario'); DROP TABLE tblAnagrafiche; --"));
    m_editor->onSalva();
    QCOMPARE(presenter.boxes.size(), 1);
    // Four rows, three from addPeople and the one just added, show that the text went in as a
    // plain value and the table is still there.
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 4);
}

void tst_Anagrafiche::deleteRefusedWhilePointedTo_data()
{
    // Each statement makes one row of another table refer to person 1.
    QTest::addColumn<QString>("pointer"); // SQL that makes a record point to person 1
    QTest::addColumn<QString>("reason");  // empty: the delete goes through
    QTest::newRow("nothing") << ""
                             << "";
    QTest::newRow("document holder")
        << "INSERT INTO tblDocumentiFiscali (IDDocumentoFiscale, IDIntestatario) VALUES (1, 1)"
        << "Questa anagrafica non si può eliminare: è l'intestatario di documenti fiscali.";
    QTest::newRow("cash movement")
        << "INSERT INTO tblMovimentiCassa (IDMovimentoCassa, IDAnagrafica) VALUES (1, 1)"
        << "Questa anagrafica non si può eliminare: compare nei movimenti di cassa.";
    QTest::newRow("cash movement's waiter")
        << "INSERT INTO tblMovimentiCassa (IDMovimentoCassa, IDCameriere) VALUES (1, 1)"
        << "Questa anagrafica non si può eliminare: compare nei movimenti di cassa.";
    QTest::newRow("table's reservation")
        << "INSERT INTO tblTavoli (IDTavolo, iSala, iNumero, IDPrenotato) VALUES (1, 1, 1, 1)"
        << "Questa anagrafica non si può eliminare: è il cameriere, il cliente o la "
           "prenotazione di un tavolo.";
    // Table 9 does not exist; only the order's reference to the person matters here.
    QTest::newRow("order")
        << "INSERT INTO tblOrdinazioni (IDOrdinazione, IDTavolo, IDOccupato) VALUES (1, 9, 1)"
        << "Questa anagrafica non si può eliminare: è il cliente di ordinazioni aperte.";
    // A mail's recipient does not keep the person: the mail loses that recipient with it.
    QTest::newRow("mail recipient")
        << "INSERT INTO tblDestinatari (IDDestinatario, IDEMail, IDAnagrafica) VALUES (1, 1, 1), "
           "(2, 1, 3)"
        << "";
}

void tst_Anagrafiche::deleteRefusedWhilePointedTo()
{
    QFETCH(QString, pointer);
    QFETCH(QString, reason);
    addPeople();
    if (!pointer.isEmpty())
        QVERIFY(m_db->exec(pointer));
    RecordingPresenter presenter;
    open();
    // fnFindRecord returns a non-empty result when it finds the key, which also makes person 1 the
    // current record before the delete.
    QVERIFY(!mdlDatabase::fnFindRecord(*m_editor->dcMain(), QStringLiteral("IDAnagrafica"), 1)
                 .isEmpty());
    m_editor->onElimina();
    const int left =
        stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche WHERE IDAnagrafica = 1"))
            .toInt();
    // One box either way: the refusal, or the confirmation when the delete goes through.
    QCOMPARE(presenter.boxes.size(), 1);
    if (reason.isEmpty()) {
        QCOMPARE(left, 0);
        // Nothing is left pointing at the key, which a new person may take.
        QCOMPARE(
            stored(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari WHERE IDAnagrafica = 1"))
                .toInt(),
            0);
        // The mail's other recipient, person 3, keeps its row, so only recipients of the deleted
        // person go: 1 for the mail row, 0 for the others.
        QCOMPARE(
            stored(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari WHERE IDAnagrafica = 3"))
                .toInt(),
            pointer.contains(QStringLiteral("tblDestinatari")) ? 1 : 0);
        return;
    }
    QCOMPARE(left, 1);
    // A refusal leaves the person in place, with a reason naming the referring table in a box
    // titled "Elimina".
    QCOMPARE(presenter.boxes.first().text, reason);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Elimina"));
}

void tst_Anagrafiche::clearingTheBirthDateClearsIt()
{
    QVERIFY(m_db->exec(
        QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, "
                       "dtDataDiNascita) VALUES (1, 1, 'Rossi', '1970-01-02')")));
    RecordingPresenter presenter;
    open();
    // The stored ISO date is shown day first.
    QCOMPARE(box<QLineEdit>("txtDataDiNascita")->text(), QStringLiteral("02/01/1970"));
    m_editor->onModifica();
    // Spaces alone count as no date, so saving stores NULL instead of refusing it.
    type("txtDataDiNascita", QStringLiteral("   "));
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QVERIFY(stored(QStringLiteral("SELECT dtDataDiNascita FROM tblAnagrafiche")).isNull());
}

void tst_Anagrafiche::birthDateFromThePickerIsSaved_data()
{
    QTest::addColumn<bool>("existing");
    QTest::newRow("new person") << false;
    QTest::newRow("date of a stored person changed") << true;
}

void tst_Anagrafiche::birthDateFromThePickerIsSaved()
{
    QFETCH(bool, existing);
    if (existing) {
        QVERIFY(m_db->exec(
            QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, "
                           "dtDataDiNascita) VALUES (1, 1, 'Rossi', '1970-01-02')")));
    }
    RecordingPresenter presenter;
    // The driver answers the next date picker with 14 July 1981 and counts how often a picker is
    // shown.
    DatePickerDriver picker(QDate(1981, 7, 14));
    open();
    if (existing) {
        m_editor->onModifica();
    } else {
        m_editor->onNuovo();
        pick("cmbCategoria", QStringLiteral("Clienti"));
        type("txtCognomeRS", QStringLiteral("Rossi"));
    }
    // The picker button is pressed in either edit state: adding a new person or modifying the
    // stored 1970 date.
    QTest::mouseClick(m_editor->button(QStringLiteral("DataDiNascita"))->active(), Qt::LeftButton);
    QCOMPARE(picker.shown(), 1);
    // The picked date is written into the box day first before any save.
    QCOMPARE(box<QLineEdit>("txtDataDiNascita")->text(), QStringLiteral("14/07/1981"));
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    // Stored in ISO form, and shown day first again once the card reloads.
    QCOMPARE(stored(QStringLiteral("SELECT dtDataDiNascita FROM tblAnagrafiche")).toString(),
             QStringLiteral("1981-07-14"));
    QCOMPARE(box<QLineEdit>("txtDataDiNascita")->text(), QStringLiteral("14/07/1981"));
}

void tst_Anagrafiche::linksOpenOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened"); // empty: refused
    QTest::newRow("mail") << "txtEMail"
                          << "mario@example.com"
                          << "mailto:mario@example.com";
    // An upper-case scheme is accepted and written in lower case.
    QTest::newRow("mail with its scheme") << "txtEMail"
                                          << "MAILTO:mario@example.com"
                                          << "mailto:mario@example.com";
    QTest::newRow("site") << "txtSitoWeb"
                          << "www.example.com"
                          << "http://www.example.com";
    QTest::newRow("site with a port") << "txtSitoWeb"
                                      << "www.example.com:8080/menu"
                                      << "http://www.example.com:8080/menu";
    QTest::newRow("secure site") << "txtSitoWeb"
                                 << "https://example.com/a"
                                 << "https://example.com/a";
    // Only web and mail addresses are opened: javascript:, file: and data: are refused with a
    // message.
    QTest::newRow("script") << "txtSitoWeb"
                            << "javascript:alert(1)"
                            << "";
    QTest::newRow("local file") << "txtSitoWeb"
                                << "file:///etc/passwd"
                                << "";
    QTest::newRow("page made up in the address") << "txtSitoWeb"
                                                 << "data:text/html,<b>x</b>"
                                                 << "";
}

void tst_Anagrafiche::linksOpenOnlyWebAndMail()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, "
                                      "sCognomeRS) VALUES (1, 1, 'Rossi')")));
    QList<QUrl> urls;
    // The recorder collects each URL the editor asks the shell to open and reports success, so
    // nothing is really launched.
    mdlAPI::fnSetShellOpener([&urls](const QUrl &url) {
        urls << url;
        return true;
    });
    RecordingPresenter presenter;
    open();
    // The link button carries the box's name without its first three characters: "txtEMail" gives
    // "EMail".
    ImageButton *link = m_editor->button(box.mid(3));
    QVERIFY(!link->isButtonEnabled()); // an empty box has nothing to open
    m_editor->onModifica();
    type(m_editor->box(box), typed);
    QVERIFY(!link->isButtonEnabled()); // nor while editing
    m_editor->onSalva();
    QVERIFY(link->isButtonEnabled());
    // First open: the link button clicked on the saved card.
    emit link->clicked();
    // Shift+Enter in the box does the same, in any state.
    m_editor->onModifica();
    m_editor->box(box)->setFocus();
    // Second open: Shift+Return pressed while modifying, so an accepted address is opened twice.
    QTest::keyClick(m_editor->box(box), Qt::Key_Return, Qt::ShiftModifier);
    // Let go of Shift: a later print would otherwise open the designer.
    QTest::keyClick(m_editor->box(box), Qt::Key_End);
    if (opened.isEmpty()) {
        QVERIFY(urls.isEmpty());
        // A refused address opens nothing and ends with a format message in the last box.
        QCOMPARE(presenter.boxes.last().text,
                 QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
    } else {
        QCOMPARE(urls.size(), 2);
        QCOMPARE(urls.first().toString(), opened);
        QCOMPARE(urls.last().toString(), opened);
    }
}

void tst_Anagrafiche::categoryFilterNarrowsListAndPrint()
{
    addPeople();
    RecordingPresenter presenter;
    open();
    QCOMPARE(m_editor->dcMain()->recordCount(), 3);
    // Only Èrcoli is in category 4, which this filter selects.
    pick("cmbOrdCategoria", QStringLiteral("Camerieri"));
    QCOMPARE(m_editor->dcMain()->recordCount(), 1);
    QCOMPARE(m_editor->dcMain()->value(QStringLiteral("sCognomeRS")).toString(),
             QStringLiteral("Èrcoli"));

    // The list prints the persons shown, and the filter still holds after a save.
    const QString pdf = m_db->filePath(QStringLiteral("lista.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    // The list print is redirected to the PDF set just above.
    emit m_editor->button(QStringLiteral("StampaLista"))->clicked();
    const QString content = pdfText(pdf);
    QVERIFY2(content.contains(QStringLiteral("Èrcoli")), qPrintable(content));
    QVERIFY(!content.contains(QStringLiteral("Bianchi")));
    m_editor->onModifica();
    // The filter cannot change while a record is being edited.
    QVERIFY(!box<QComboBox>("cmbOrdCategoria")->isEnabled());
    type("txtNome", QStringLiteral("Adele"));
    m_editor->onSalva();
    // Saving reloads the records, yet still only the filtered one is listed.
    QCOMPARE(m_editor->dcMain()->recordCount(), 1);

    // A category with no persons: nothing shown, only Nuovo offered.
    pick("cmbOrdCategoria", QStringLiteral("Fornitori"));
    // No person in this category: only Nuovo stays enabled, and Modifica and the list print are
    // disabled.
    QCOMPARE(m_editor->dcMain()->recordCount(), 0);
    QVERIFY(m_editor->button(QStringLiteral("Nuovo"))->isButtonEnabled());
    QVERIFY(!m_editor->button(QStringLiteral("Modifica"))->isButtonEnabled());
    QVERIFY(!m_editor->button(QStringLiteral("StampaLista"))->isButtonEnabled());
    // The empty entry removes the filter, bringing back all three persons.
    pick("cmbOrdCategoria", QString());
    QCOMPARE(m_editor->dcMain()->recordCount(), 3);
}

void tst_Anagrafiche::cardPrintShowsThePerson()
{
    addPeople();
    // Every person gets the title "Dott.", so the title shows on the printed card.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAnagrafiche SET IDTitolo = (SELECT IDTitolo "
                                      "FROM tblTitoli WHERE sDescrizione = 'Dott.')")));
    RecordingPresenter presenter;
    open();
    QVERIFY(!mdlDatabase::fnFindRecord(*m_editor->dcMain(), QStringLiteral("IDAnagrafica"), 1)
                 .isEmpty());
    const QString pdf = m_db->filePath(QStringLiteral("scheda.pdf"));
    mdlReport::fnSetPdfOutput(pdf);
    // With no modifier held, the card goes straight to the PDF output.
    m_editor->onStampa(Qt::NoModifier);
    const QString content = pdfText(pdf);
    QVERIFY2(content.contains(QStringLiteral("Dott. Rossi Mario")), qPrintable(content));
    QVERIFY(content.contains(QStringLiteral("Clienti")));
    QVERIFY(content.contains(QStringLiteral("Via Roma 1")));
    // Bianchi shares Rossi's category and title, so its absence shows the card holds one person
    // only.
    QVERIFY(!content.contains(QStringLiteral("Bianchi"))); // the current person only
}

void tst_Anagrafiche::dialogAddsAPersonForTheCaller()
{
    addPeople();
    RecordingPresenter presenter;
    QComboBox callerList;
    // The caller's list starts with one blank entry whose data is 0.
    callerList.addItem(QString(), 0);
    QList<qint64> found;
    frmAnagraficheModal dialog;
    dialog.prCombo = &callerList;
    dialog.prCategoria = 1;
    // The callback stands in for the caller: it records the key it is given and selects that key
    // in the list.
    dialog.prFindAnagrafica = [&](qint64 key) {
        found << key;
        callerList.setCurrentIndex(callerList.findData(key));
    };
    dialog.fnInit();
    // fnInit puts the dialog straight into adding a new person.
    QCOMPARE(dialog.editState(), EditState::Adding);
    RecordEditor *editor = dialog.editor();
    // Category 1, passed in prCategoria, shows as "Clienti".
    QCOMPARE(static_cast<QComboBox *>(editor->box(QStringLiteral("cmbCategoria")))->currentText(),
             QStringLiteral("Clienti"));
    // The dialog asks no category check and no e-mail check.
    type(editor->box(QStringLiteral("txtCognomeRS")), QStringLiteral("Gialli"));
    type(editor->box(QStringLiteral("txtEMail")), QStringLiteral("senza chiocciola"));
    type(editor->box(QStringLiteral("txtCap")), QStringLiteral("123"));
    dialog.findChild<QPushButton *>(QStringLiteral("cmdSalva"))->click();
    // The dialog skips the category and e-mail checks but still refuses the three-digit postcode,
    // with one box, and stays in adding.
    QCOMPARE(presenter.boxes.size(), 1); // the postcode is still checked
    QCOMPARE(dialog.editState(), EditState::Adding);
    type(editor->box(QStringLiteral("txtCap")), QString());
    dialog.findChild<QPushButton *>(QStringLiteral("cmdSalva"))->click();

    // The lowest free key, the caller's category, and the caller told.
    QCOMPARE(stored(QStringLiteral("SELECT IDAnagrafica || '|' || IDCategoria FROM "
                                   "tblAnagrafiche WHERE sCognomeRS = 'Gialli'"))
                 .toString(),
             QStringLiteral("4|1"));
    // The caller is told once, with the new key only.
    QCOMPARE(found, QList<qint64>{4});
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Its list now holds the customers, the new one selected; waiters are not in it.
    QCOMPARE(callerList.count(), 4);
    QCOMPARE(callerList.currentText().trimmed(), QStringLiteral("Gialli"));
    // Rossi, Bianchi and Gialli are in category 1. Èrcoli, in category 4, is not offered.
    QCOMPARE(callerList.findText(QStringLiteral("Èrcoli Ada")), -1);
}

void tst_Anagrafiche::dialogCancelLeavesTheCaller()
{
    RecordingPresenter presenter;
    QComboBox callerList;
    bool called = false;
    frmAnagraficheModal dialog;
    dialog.prCombo = &callerList;
    dialog.prCategoria = 1;
    dialog.prFindAnagrafica = [&](qint64) { called = true; };
    dialog.fnInit();
    type(dialog.editor()->box(QStringLiteral("txtCognomeRS")), QStringLiteral("Gialli"));
    presenter.answer(7); // No: the dialog stays on the new person
    // With the presenter answering No, Escape keeps the dialog adding the new person.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(dialog.editState(), EditState::Adding);
    dialog.findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))->click();
    // Annulla closes the dialog as rejected and leaves it idle.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.editState(), EditState::Idle);
    // Nothing reaches the caller: the callback is never run, the list stays empty and no row is
    // stored.
    QVERIFY(!called);
    QCOMPARE(callerList.count(), 0);
    QCOMPARE(stored(QStringLiteral("SELECT COUNT(*) FROM tblAnagrafiche")).toInt(), 0);
}

QTEST_MAIN(tst_Anagrafiche)
#include "tst_anagrafiche.moc"
