#include "dining/dininghooks.h"
#include "dining/frmleft.h"
#include "dining/frmsala.h"
#include "dining/roomview.h"
#include "dining/tableicon.h"
#include "editors/mdlide.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/screen.h"
#include "settings/screentexts.h"
#include "shell/frmsplashscreen.h"
#include "shell/mdimain.h"
#include "shell/mdlmain.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "tools/frmpromemoria.h"

#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <unistd.h>

namespace {

// A minimal screen that always reports an operation in the Modifying state and counts how often it
// is told to abandon that edit. This lets the closing tests tell an abandoned edit from one that
// was kept.
class EditingScreen : public QWidget, public Screen
{
public:
    using QWidget::QWidget;
    void fnInit(const QVariant &) override {}
    bool hasOperation() const override { return true; }
    EditState editState() const override { return EditState::Modifying; }
    // cancelled starts at 0 and rises once per fnCancelUpdate call; closingAsksFirst expects 0
    // after a refused close and 1 after an accepted one.
    void fnCancelUpdate() override { ++cancelled; }
    int cancelled = 0;
};

// The commands of the main window that have their screen or action today; every other tool is
// disabled until a screen registers its command.
const QStringList &builtCommands()
{
    // The list is built on the first call and returned by reference afterwards. Order does not
    // matter, because every use goes through contains() or a QSet comparison against the enabled
    // tools or against commandTargets().
    static const QStringList tools = {
        QStringLiteral("mnuFLPrinterSetup"),   QStringLiteral("mnuFLQuit"),
        QStringLiteral("mnuARAnagrafiche"),    QStringLiteral("mnuARClassiVoci"),
        QStringLiteral("mnuARAliquoteIVA"),    QStringLiteral("mnuARTitoliAnagrafici"),
        QStringLiteral("mnuARUnitaDiMisura"),  QStringLiteral("mnuHLGuidaInLinea"),
        QStringLiteral("mnuHLSommario"),       QStringLiteral("mnuHLInformazioni"),
        QStringLiteral("mnuSTSala"),           QStringLiteral("mnuPFAzienda"),
        QStringLiteral("mnuSTRubrica"),        QStringLiteral("mnuSTEMailer"),
        QStringLiteral("mnuPFPercorsi"),       QStringLiteral("mnuPFInternet"),
        QStringLiteral("mnuPFSala"),           QStringLiteral("mnuSTAgenda"),
        QStringLiteral("mnuSTPromemoria"),     QStringLiteral("mnuSTStatistiche"),
        QStringLiteral("mnuARVociDiMenu"),     QStringLiteral("mnuARMenu"),
        QStringLiteral("mnuMGMovimentazione"), QStringLiteral("mnuMGSituazioneScorte"),
        QStringLiteral("mnuCSMovimentiCassa"), QStringLiteral("mnuCSDocumentiFiscali"),
        QStringLiteral("mnuPFProgressivi"),    QStringLiteral("mnuCSChiusuraCassa"),
        QStringLiteral("mnuARReparti"),        QStringLiteral("mnuSTComande")};
    return tools;
}

// What a command opens: a child screen of the main window, a modal dialog, a help page, a
// question of the catalogue, or a message of the main window's section.
struct CommandTarget
{
    // Kind travels through the data table as an int and is cast back in
    // eachCommandOpensItsOwnScreen, so the two places only need to agree on this enum.
    enum Kind { Child, Dialog, Page, Question, Box };
    // command and target point at string literals, which exist for the whole run of the program.
    const char *command;
    Kind kind;
    // Read according to kind: the objectName of the screen or dialog for Child and Dialog, a path
    // relative to the test folder for Page, a key for mdlLanguage::fnMessage for Question, and a
    // key of the mdiMain section of ScreenTexts for Box.
    const char *target;
};

const QList<CommandTarget> &commandTargets()
{
    // There are 30 rows, one for each name in builtCommands().
    // everyBuiltCommandHasItsScreenInTheTable keeps the two lists equal as sets, so adding a
    // command means adding it to both.
    static const QList<CommandTarget> targets = {
        {"mnuFLPrinterSetup", CommandTarget::Box, "Nessuna Stampante"},
        {"mnuFLQuit", CommandTarget::Question, "Esci"},
        {"mnuARAnagrafiche", CommandTarget::Child, "frmAnagrafiche"},
        {"mnuARClassiVoci", CommandTarget::Child, "frmClassiVoci"},
        {"mnuARReparti", CommandTarget::Child, "frmReparti"},
        {"mnuARAliquoteIVA", CommandTarget::Child, "frmAliquoteIVA"},
        {"mnuARTitoliAnagrafici", CommandTarget::Child, "frmTitoliAnagrafici"},
        {"mnuARUnitaDiMisura", CommandTarget::Child, "frmUnitaDiMisura"},
        {"mnuARVociDiMenu", CommandTarget::Child, "frmVociDiMenu"},
        {"mnuARMenu", CommandTarget::Child, "frmMenu"},
        {"mnuMGMovimentazione", CommandTarget::Dialog, "frmCaricoScarico"},
        {"mnuMGSituazioneScorte", CommandTarget::Dialog, "frmSottoscorta"},
        {"mnuCSMovimentiCassa", CommandTarget::Child, "frmMovimentiCassa"},
        {"mnuCSDocumentiFiscali", CommandTarget::Child, "frmDocumentiFiscali"},
        {"mnuCSChiusuraCassa", CommandTarget::Child, "frmChiusuraCassa"},
        {"mnuSTSala", CommandTarget::Child, "frmSala"},
        {"mnuSTAgenda", CommandTarget::Child, "frmAgenda"},
        {"mnuSTComande", CommandTarget::Dialog, "frmComande"},
        {"mnuSTPromemoria", CommandTarget::Dialog, "frmPromemoria"},
        {"mnuSTRubrica", CommandTarget::Child, "frmRubrica"},
        {"mnuSTStatistiche", CommandTarget::Child, "frmStatistiche"},
        {"mnuSTEMailer", CommandTarget::Child, "frmEMailer"},
        {"mnuPFAzienda", CommandTarget::Child, "frmAzienda"},
        {"mnuPFInternet", CommandTarget::Dialog, "frmPrfEMail"},
        {"mnuPFPercorsi", CommandTarget::Dialog, "frmPrfPercorsi"},
        {"mnuPFProgressivi", CommandTarget::Dialog, "frmPrfProgressivi"},
        {"mnuPFSala", CommandTarget::Dialog, "frmPrfSala"},
        {"mnuHLGuidaInLinea", CommandTarget::Page, "Language/HELP/finestra_principale.html"},
        {"mnuHLSommario", CommandTarget::Page, "Language/HELP/INDEX.HTML"},
        {"mnuHLInformazioni", CommandTarget::Dialog, "frmAboutBox"},
    };
    return targets;
}

// Every tool of the menus and the tool bar with the command name it runs.
QList<QPair<QAction *, QString>> allTools(const mdiMain &window)
{
    // Each entry pairs an action with the command name it runs, so a command that appears in a
    // menu and on the tool bar is listed twice.
    QList<QPair<QAction *, QString>> tools;
    // findChildren also returns nested pull-downs, and their entries are collected on their own
    // pass. Because of that, the actions that only open a submenu are skipped below.
    for (QMenu *menu : window.menuBar()->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && !action->menu())
                tools.append({action, action->objectName()});
        }
    }
    // The tool bar is looked up by name and dereferenced without a check, so a window without
    // tlbMain would crash here. Button names carry a three-letter prefix that mid(3) strips:
    // tlbmnuSTAgenda becomes mnuSTAgenda.
    for (QAction *action : window.findChild<QToolBar *>(QStringLiteral("tlbMain"))->actions()) {
        if (!action->isSeparator())
            tools.append({action, action->objectName().mid(3)});
    }
    return tools;
}

// Separators become "-", so the grouping of the buttons can be compared as a plain list of names.
QStringList toolBarNames(const QToolBar *bar)
{
    QStringList names;
    for (const QAction *action : bar->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName().mid(3));
    return names;
}

} // namespace

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function. Several tests install an opener lambda that captures local
    // variables by reference, and resetting it here keeps that lambda from outliving those
    // variables.
    void cleanup() { mdlAPI::fnSetShellOpener({}); }
    void captions_data();
    void captions();
    void toolBarOrder();
    void englishLanguageFile();
    void helpCommandsOpenTheirPages_data();
    void helpCommandsOpenTheirPages();
    void closingAsksFirst();
    void switchingArchivesWhileEditing_data();
    void switchingArchivesWhileEditing();
    void newCustomerButtonOpensTheRegistryDialog();
    void roomPictureFromThePreferencesShowsAtOnce();
    void screenFit_data();
    void screenFit();
    void secondCopyEndsAtOnce();
    void instanceLockFollowsTheFile_data();
    void instanceLockFollowsTheFile();
    void commandsWithoutAScreenAreDisabled();
    void eachCommandOpensItsOwnScreen_data();
    void eachCommandOpensItsOwnScreen();
    void everyBuiltCommandHasItsScreenInTheTable();
    void archivesShowTenRowsUnderTheirCard_data();
    void archivesShowTenRowsUnderTheirCard();
    void settingACommandEnablesItsTools();
    void splashSubtitleFollowsTheLanguageFile();
    void splashStaysUntilReadThenCloses_data();
    void splashStaysUntilReadThenCloses();
    void remindersLoadHiddenAtStartUpAndShowFromTheMenu();
};

void tst_MainWindow::captions_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("caption");
    QTest::newRow("File") << "mnuFile"
                          << "&File";
    QTest::newRow("Archivi") << "mnuArchivi"
                             << "&Archivi";
    QTest::newRow("Aiuto") << "mnuAiuto"
                           << "&?";
    QTest::newRow("Menu") << "mnuARMenu"
                          << "&Menù";
    QTest::newRow("Classi") << "mnuARClassiVoci"
                            << "C&lassi Voci";
    QTest::newRow("IVA") << "mnuARAliquoteIVA"
                         << "Aliquote &I.V.A.";
    QTest::newRow("Unita") << "mnuARUnitaDiMisura"
                           << "&Unità di Misura";
    QTest::newRow("EMailer") << "mnuSTEMailer"
                             << "&E-Mailer";
    QTest::newRow("Progressivi") << "mnuPFProgressivi"
                                 << "P&rogressivi";
    QTest::newRow("Informazioni") << "mnuHLInformazioni"
                                  << "&Informazioni su...";
}

// Each row builds a fresh window, so the title and the minimum size are checked once per row as
// well as the row's own caption.
void tst_MainWindow::captions()
{
    QFETCH(QString, tool);
    QFETCH(QString, caption);
    TestProgramFolder folder;
    mdiMain window;
    window.fnInit();
    QCOMPARE(window.windowTitle(), QStringLiteral("Ormella 3"));
    QCOMPARE(window.minimumSize(), QSize(800, 600));
    QAction *action = window.findChild<QAction *>(tool);
    QVERIFY2(action, qPrintable(tool));
    QCOMPARE(action->text(), caption);
}

void tst_MainWindow::toolBarOrder()
{
    TestProgramFolder folder;
    mdiMain window;
    window.fnInit();
    auto *bar = window.findChild<QToolBar *>(QStringLiteral("tlbMain"));
    // The expected order is written as one string and split on spaces; each "-" stands for a
    // separator between groups of buttons.
    QCOMPARE(toolBarNames(bar),
             QStringLiteral("mnuSTSala - mnuARAnagrafiche - mnuARVociDiMenu - mnuMGMovimentazione "
                            "mnuMGSituazioneScorte - mnuARMenu - mnuCSDocumentiFiscali - "
                            "mnuCSMovimentiCassa - mnuSTAgenda mnuSTPromemoria mnuSTRubrica "
                            "mnuSTStatistiche - mnuSTEMailer - mnuFLQuit")
                 .split(QLatin1Char(' ')));
    QCOMPARE(bar->actions().first()->text(), QStringLiteral("[--- Sala ---]"));
    QCOMPARE(bar->actions().last()->text(), QStringLiteral("[--- Esci ---]"));
    // Index 9 counts the separators: Sala, -, Anagrafiche, -, VociDiMenu, -, Movimentazione,
    // SituazioneScorte, -, Menu. The menu caption is "&Menù", but the button shows it without the
    // access-key ampersand.
    QCOMPARE(bar->actions().at(9)->text(), QStringLiteral("Menù")); // no access key
    // Index 2 is the mnuARAnagrafiche button, which must carry an icon.
    QVERIFY(!bar->actions().at(2)->icon().isNull());
    QVERIFY(window.findChild<QWidget *>(QStringLiteral("frmLeft")));
}

void tst_MainWindow::englishLanguageFile()
{
    TestProgramFolder folder;
    // Points the Language setting at the English file and reloads the settings before the window
    // is built, so fnInit reads its captions from that file.
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                        folder.filePath(QStringLiteral("Language/English.lng")));
    folder.load();
    mdiMain window;
    window.fnInit();
    const QString english = folder.filePath(QStringLiteral("Language/English.lng"));
    // The expected caption is read straight from the mdiMain section of the English file.
    QCOMPARE(window.findChild<QAction *>(QStringLiteral("mnuARTitoliAnagrafici"))->text(),
             mdlAPI::fnReadINI(QStringLiteral("mdiMain"), QStringLiteral("Titoli Anagrafici"),
                               QString(), english));
    // Guards against an empty pass: if the English caption matched the Italian default, the
    // comparison above would prove nothing.
    QVERIFY(window.findChild<QAction *>(QStringLiteral("mnuARTitoliAnagrafici"))->text() !=
            QStringLiteral("&Titoli Anagrafici"));
}

void tst_MainWindow::helpCommandsOpenTheirPages_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("page");
    QTest::newRow("Sommario") << "mnuHLSommario"
                              << "Language/HELP/INDEX.HTML";
    QTest::newRow("Guida") << "mnuHLGuidaInLinea"
                           << "Language/HELP/finestra_principale.html";
}

void tst_MainWindow::helpCommandsOpenTheirPages()
{
    QFETCH(QString, tool);
    QFETCH(QString, page);
    TestProgramFolder folder;
    QList<QUrl> opened;
    // Records each URL and reports success instead of launching a browser.
    mdlAPI::fnSetShellOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    mdiMain window;
    window.fnInit();
    window.fnRunCommand(tool);
    QCOMPARE(opened.size(), 1);
    // The page is resolved against the test program folder, and the file has to exist there.
    QCOMPARE(opened.first().toLocalFile(), folder.filePath(page));
    QVERIFY(QFile::exists(opened.first().toLocalFile()));
    // An unknown command name opens no page; the count stays at one.
    window.fnRunCommand(QStringLiteral("mnuNonEsiste")); // any other tool: nothing
    QCOMPARE(opened.size(), 1);
}

void tst_MainWindow::closingAsksFirst()
{
    TestProgramFolder folder;
    mdiMain window;
    window.fnInit();
    window.show();
    // The factory builds an EditingScreen, so the static_cast back to it matches what was created.
    // It is registered under the name frmAliquoteIVA as a child of the main window.
    auto *screen = static_cast<EditingScreen *>(
        mdlIDE::fnShowForm(QStringLiteral("frmAliquoteIVA"), mdlIDE::ModeChild,
                           [](QWidget *parent) { return new EditingScreen(parent); }));
    QVERIFY(screen);

    RecordingPresenter presenter;
    // The switchingArchivesWhileEditing rows name 7 as No and 6 as Yes; here No refuses to quit.
    presenter.answer(7);
    // A refused close returns false. It leaves the window visible, the screen loaded and its edit
    // untouched, which is what the checks below confirm.
    QVERIFY(!window.close());
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Confermi l'uscita?"));
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Ormella 3"));
    QVERIFY(window.isVisible());
    QCOMPARE(screen->cancelled, 0);
    QVERIFY(mdlIDE::fnIsLoaded(QStringLiteral("frmAliquoteIVA")));

    // With Yes, the close goes through and the open edit is abandoned through fnCancelUpdate, not
    // saved.
    presenter.answer(6);
    QVERIFY(window.close());
    QCOMPARE(screen->cancelled, 1);      // abandoned, not saved
    // Only one more box appears across the two closes: the exit question is asked once for the
    // whole window, not once per open screen.
    QCOMPARE(presenter.boxes.size(), 2); // one question covers every screen
}

void tst_MainWindow::switchingArchivesWhileEditing_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("No keeps the VAT rates editing") << 7;
    QTest::newRow("Yes abandons the edit and opens the titles") << 6;
}

void tst_MainWindow::switchingArchivesWhileEditing()
{
    QFETCH(int, answer);
    TestDatabase db;
    mdiMain window;
    window.fnInit();
    window.show();
    window.fnRunCommand(QStringLiteral("mnuARAliquoteIVA"));
    // dynamic_cast reaches the Screen interface of the real archive screen that the command
    // opened.
    auto *vat = dynamic_cast<Screen *>(mdlIDE::fnFindChild(QStringLiteral("frmAliquoteIVA")));
    QVERIFY(vat);
    // Start modifying through the Modifica button.
    QWidget *modify = mdlIDE::fnFindChild(QStringLiteral("frmAliquoteIVA"))
                          ->findChild<QWidget *>(QStringLiteral("imgBtnModifica"));
    // After a single mouse press on the Modifica button, operation() reads 2, the state that the
    // later checks treat as an edit in progress.
    QTest::mousePress(modify, Qt::LeftButton);
    QCOMPARE(vat->operation(), 2);

    RecordingPresenter presenter;
    presenter.answer(answer);
    window.fnRunCommand(QStringLiteral("mnuARTitoliAnagrafici"));
    // Flushes deferred deletions, so any screen that the switch scheduled for deletion is gone
    // before fnIsLoaded is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text,
             QStringLiteral("Attenzione! Possibile operazione in corso! Confermi la chiusura del "
                            "modulo?"));
    // The box title is the editing screen's own caption, not the program title.
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Aliquote I.V.A."));
    // With No, the edit stays in operation 2 and the second screen never opens. With Yes, the
    // first screen is unloaded and the second one is loaded.
    if (answer == 7) {
        QCOMPARE(vat->operation(), 2);
        QVERIFY(!mdlIDE::fnIsLoaded(QStringLiteral("frmTitoliAnagrafici")));
    } else {
        QVERIFY(!mdlIDE::fnIsLoaded(QStringLiteral("frmAliquoteIVA")));
        QVERIFY(mdlIDE::fnIsLoaded(QStringLiteral("frmTitoliAnagrafici")));
    }
    // Yes for the exit question, so the closing at the end of the test is not refused.
    presenter.answer(6);
    window.close();
}

void tst_MainWindow::newCustomerButtonOpensTheRegistryDialog()
{
    TestDatabase db;
    mdiMain window;
    window.fnInit();
    // fnInit has to leave the dining hooks holding a customer opener; the rest of the test calls
    // it directly.
    const DiningHooks::CustomerOpener open = DiningHooks::instance().nuovoCliente;
    QVERIFY(open);
    RecordingPresenter presenter;
    QString shown;
    DialogRunner::fnInstall([&](QDialog *dialog) {
        shown = dialog->objectName();
        auto *surname = dialog->findChild<QLineEdit *>(QStringLiteral("txtCognomeRS"));
        surname->setText(QStringLiteral("Gialli"));
        emit surname->textEdited(surname->text());
        dialog->findChild<QPushButton *>(QStringLiteral("cmdSalva"))->click();
        return dialog->result();
    });
    QComboBox customers;
    qint64 selected = 0;
    // The third argument receives the key of the record just saved; it starts at 0, so a value
    // above 0 shows the callback ran.
    open(&window, &customers, [&selected](qint64 key) { selected = key; });
    // Uninstalls the runner so later dialogs are no longer answered by this lambda.
    DialogRunner::fnInstall({});
    QCOMPARE(shown, QStringLiteral("frmAnagraficheModal"));
    // A customer, handed back to the caller.
    QVERIFY(selected > 0);
    // The new record has to be stored with IDCategoria 1.
    QCOMPARE(db.scalar(QStringLiteral("SELECT IDCategoria FROM tblAnagrafiche WHERE "
                                      "IDAnagrafica = ?"),
                       {selected})
                 .toInt(),
             1);
    window.close();
}

void tst_MainWindow::roomPictureFromThePreferencesShowsAtOnce()
{
    TestDatabase db;
    mdiMain window;
    window.fnInit();
    // sala() hands over the floor plan that fnInit created; the test works on its picSala1 view.
    frmSala *floorPlan = window.sala();
    QVERIFY(floorPlan);
    auto *roomB = floorPlan->findChild<RoomView *>(QStringLiteral("picSala1"));
    QVERIFY(roomB);
    // A 40x30 image filled with one colour, so the centre pixel can be compared exactly after any
    // scaling.
    QImage garden(40, 30, QImage::Format_RGB32);
    garden.fill(QColor(10, 200, 30));
    const QString picture = db.filePath(QStringLiteral("giardino.png"));
    QVERIFY(garden.save(picture));
    RecordingPresenter presenter;
    // The preferences dialog gets the picture path in txtSala1 and is confirmed with cmdOK.
    DialogRunner::fnInstall([&](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("txtSala1"))->setText(picture);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return dialog->result();
    });
    window.tool(QStringLiteral("mnuPFSala"))->trigger();
    DialogRunner::fnInstall({});
    // The picture is read straight after the command, with no reopening of the floor plan, so it
    // has to be applied at once.
    const QImage shown = roomB->backgroundPicture().toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(10, 200, 30));
    window.close();
}

void tst_MainWindow::screenFit_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<mdlMain::ScreenFit>("fit");
    // The boundary is 800, the window's minimum width: 799 is TooNarrow, exactly 800 is KeepPlace,
    // and anything wider, such as 801 or 1920, is Centre.
    QTest::newRow("799") << 799 << mdlMain::ScreenFit::TooNarrow;
    QTest::newRow("800") << 800 << mdlMain::ScreenFit::KeepPlace;
    QTest::newRow("801") << 801 << mdlMain::ScreenFit::Centre;
    QTest::newRow("1920") << 1920 << mdlMain::ScreenFit::Centre;
}

void tst_MainWindow::screenFit()
{
    QFETCH(int, width);
    QFETCH(mdlMain::ScreenFit, fit);
    QCOMPARE(mdlMain::fnScreenFit(width), fit);
}

namespace {

// A program folder of its own: the executable and the shipped files.
QString layOutProgram(const TestProgramFolder &folder)
{
    // ORMELLA_EXECUTABLE is a macro that holds the path of the built program. The copy goes into
    // the test folder so that it runs beside that folder's settings and data.
    const QString program = folder.filePath(QStringLiteral("Ormella3"));
    QFile::copy(QStringLiteral(ORMELLA_EXECUTABLE), program);
    // Adds owner execute permission to the copy, so QProcess can start it.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    return program;
}

} // namespace

void tst_MainWindow::secondCopyEndsAtOnce()
{
    TestProgramFolder folder;
    const QString program = layOutProgram(folder);
    // A run with --create-database has to exit with code 0 and leave both database files in Data.
    QCOMPARE(QProcess::execute(program, {QStringLiteral("--create-database")}), 0);
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/dbPOrmella3.db"))));
    QVERIFY(QFile::exists(folder.filePath(QStringLiteral("Data/dbPrint.db"))));

    QProcess first;
    first.setProcessChannelMode(QProcess::ForwardedChannels);
    first.start(program, {});
    QVERIFY(first.waitForStarted());
    // Waits 2.5 seconds so that the first copy is past its splash screen and running its main
    // window before the others start.
    QTest::qWait(2500); // past the splash: the main window runs
    QCOMPARE(first.state(), QProcess::Running);

    // Another program folder whose settings point at the same data folder is the same
    // database: it ends at once too.
    TestProgramFolder sharing;
    const QString sharingProgram = layOutProgram(sharing);
    // The sharing folder's Database setting points at the first folder's Data, so its copy opens
    // the same database from a different program path.
    sharing.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Database"),
                         folder.filePath(QStringLiteral("Data")));
    // Both the same executable and the sharing one have to end by themselves within 5 seconds with
    // exit code 0, and neither may stop the first copy.
    for (const QString &copy : {program, sharingProgram}) {
        QProcess second;
        second.start(copy, {});
        QVERIFY(second.waitForFinished(5000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(first.state(), QProcess::Running); // the first copy is left alone
    }

    // A copy on a database of its own starts beside it.
    TestProgramFolder other;
    const QString otherProgram = layOutProgram(other);
    QCOMPARE(QProcess::execute(otherProgram, {QStringLiteral("--create-database")}), 0);
    QProcess third;
    third.start(otherProgram, {});
    QVERIFY(third.waitForStarted());
    // Still running after 2.5 seconds counts as started: a copy with its own database is not
    // stopped by the lock.
    QVERIFY(!third.waitForFinished(2500));

    // Both long-running copies are killed and reaped so that no process outlives the test.
    third.kill();
    third.waitForFinished();
    first.kill();
    first.waitForFinished();
}

void tst_MainWindow::instanceLockFollowsTheFile_data()
{
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("sameLock");
    // Paths are relative to the temporary folder. The lock has to follow the file's identity:
    // another spelling of the path, a symbolic link and a hard link give the same lock, while a
    // copy or a different file does not.
    QTest::newRow("the same path") << QStringLiteral("Data/db") << true;
    QTest::newRow("another folder name") << QStringLiteral("Data/../Data/./db") << true;
    QTest::newRow("a symbolic link") << QStringLiteral("symbolic") << true;
    QTest::newRow("a hard link") << QStringLiteral("hard") << true;
    QTest::newRow("a copy") << QStringLiteral("copy") << false;
    QTest::newRow("another file") << QStringLiteral("Data/other") << false;
}

void tst_MainWindow::instanceLockFollowsTheFile()
{
    QFETCH(QString, other);
    QFETCH(bool, sameLock);
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkpath(QStringLiteral("Data")));
    const QString database = folder.filePath(QStringLiteral("Data/db"));
    for (const QString &file : {database, folder.filePath(QStringLiteral("Data/other"))}) {
        QFile made(file);
        QVERIFY(made.open(QIODevice::WriteOnly));
        // Both files start with the SQLite header text, enough to be taken as database files.
        made.write("SQLite format 3");
    }
    QVERIFY(QFile::link(database, folder.filePath(QStringLiteral("symbolic"))));
    // POSIX link() makes a hard link and returns 0 on success; unistd.h is included for it.
    QCOMPARE(::link(QFile::encodeName(database).constData(),
                    QFile::encodeName(folder.filePath(QStringLiteral("hard"))).constData()),
             0);
    QVERIFY(QFile::copy(database, folder.filePath(QStringLiteral("copy"))));
    // Only the equality of the two lock paths is tested, never their exact form.
    QCOMPARE(mdlMain::fnInstanceLockPath(folder.filePath(other)) ==
                 mdlMain::fnInstanceLockPath(database),
             sameLock);
}

void tst_MainWindow::commandsWithoutAScreenAreDisabled()
{
    TestProgramFolder folder;
    mdiMain window;
    window.fnInit();
    const QList<QPair<QAction *, QString>> tools = allTools(window);
    // 29 menu entries plus the 14 non-separator tool bar buttons that toolBarOrder lists.
    QCOMPARE(tools.size(), 29 + 14); // the menu entries and the tool bar buttons
    QStringList enabled;
    for (const auto &[action, command] : tools) {
        // Ties three things together for each tool: its enabled state, the window's command
        // registry and the builtCommands table.
        QCOMPARE(action->isEnabled(), window.fnHasCommand(command));
        QCOMPARE(action->isEnabled(), builtCommands().contains(command));
        if (action->isEnabled())
            enabled << command;
    }
    // Each built command is offered somewhere; the pull-down menus themselves stay open.
    enabled.removeDuplicates();
    QCOMPARE(QSet<QString>(enabled.cbegin(), enabled.cend()),
             QSet<QString>(builtCommands().cbegin(), builtCommands().cend()));
    // The top-level menu bar actions open the pull-downs and have to stay enabled even if all
    // their entries are disabled.
    for (QAction *menu : window.menuBar()->actions())
        QVERIFY(menu->isEnabled());
}

void tst_MainWindow::eachCommandOpensItsOwnScreen_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("kind");
    // The objectName of the screen or dialog, the page, or the catalogue key of the question.
    QTest::addColumn<QString>("target");
    // One row per table entry, named after its command, with kind stored as an int.
    for (const CommandTarget &row : commandTargets())
        QTest::newRow(row.command)
            << QString::fromLatin1(row.command) << int(row.kind) << QString::fromLatin1(row.target);
}

void tst_MainWindow::eachCommandOpensItsOwnScreen()
{
    QFETCH(QString, command);
    QFETCH(int, kind);
    QFETCH(QString, target);
    const bool hasPrinters = !QPrinterInfo::availablePrinterNames().isEmpty();
    // Without printers the command shows the "Nessuna Stampante" box listed in the table. With
    // printers it would open the system dialog, so the row is skipped.
    if (command == QLatin1String("mnuFLPrinterSetup") && hasPrinters)
        QSKIP("the system's printer set-up dialog would wait for a person");
    TestDatabase db;
    mdiMain window;
    window.fnInit();
    window.show();
    RecordingPresenter presenter;
    presenter.answer(7); // the exit question is answered No: the window stays
    QStringList dialogs;
    // Each modal dialog is recorded by objectName and rejected at once, so no dialog waits for
    // input.
    DialogRunner::fnInstall([&dialogs](QDialog *dialog) {
        dialogs << dialog->objectName();
        return int(QDialog::Rejected);
    });
    QList<QUrl> pages;
    mdlAPI::fnSetShellOpener([&pages](const QUrl &url) {
        pages << url;
        return true;
    });

    // The menu entry and the tool bar button alike.
    int tried = 0;
    // Every action that runs this command is tried, which covers the menu entry and the tool bar
    // button alike.
    for (const auto &[action, name] : allTools(window)) {
        if (name != command)
            continue;
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        ++tried;
        // Another screen in front, so that a screen brought forward shows as well.
        mdlIDE::fnShowForm(QStringLiteral("frmProva"), mdlIDE::ModeChild,
                           [](QWidget *parent) { return new QWidget(parent); });
        QMdiArea *area = window.area();
        // Counts are taken before the trigger, so each case checks that exactly one new dialog,
        // page or box appeared.
        const qsizetype dialogsBefore = dialogs.size();
        const qsizetype pagesBefore = pages.size();
        const qsizetype boxesBefore = presenter.boxes.size();
        action->trigger();
        // Flushes deferred deletions so that any window closed by the command is gone before the
        // active sub-window is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const char *tool = qPrintable(action->objectName());
        switch (CommandTarget::Kind(kind)) {
        case CommandTarget::Child:
            QVERIFY2(area->activeSubWindow(), tool);
            // The active sub-window has to hold the screen named in the table, and no dialog may
            // have opened along with it.
            QCOMPARE(area->activeSubWindow()->widget()->objectName(), target);
            QCOMPARE(dialogs.size(), dialogsBefore);
            break;
        case CommandTarget::Dialog:
            QCOMPARE(dialogs.size(), dialogsBefore + 1);
            QCOMPARE(dialogs.last(), target);
            break;
        case CommandTarget::Page:
            QCOMPARE(pages.size(), pagesBefore + 1);
            // Help pages resolve against the test database's folder.
            QCOMPARE(pages.last().toLocalFile(), db.filePath(target));
            break;
        case CommandTarget::Question:
            QCOMPARE(presenter.boxes.size(), boxesBefore + 1);
            // The question text comes from the message catalogue, so the test holds only its key.
            QCOMPARE(presenter.boxes.last().text, mdlLanguage::fnMessage(target));
            // Sets No again before the next action runs this command.
            presenter.answer(7);
            break;
        case CommandTarget::Box:
            QCOMPARE(presenter.boxes.size(), boxesBefore + 1);
            QCOMPARE(presenter.boxes.last().text,
                     ScreenTexts(QStringLiteral("mdiMain")).text(target));
            break;
        }
    }
    // Fails if no menu entry or tool bar button runs this command.
    QVERIFY(tried > 0);
    QVERIFY(window.isVisible());
    DialogRunner::fnInstall({});
    // Yes for the exit question so that the final close goes through.
    presenter.answer(6);
    window.close();
}

void tst_MainWindow::everyBuiltCommandHasItsScreenInTheTable()
{
    QStringList listed;
    for (const CommandTarget &row : commandTargets())
        listed << QString::fromLatin1(row.command);
    // The table of targets and the list of built commands must name the same commands, in any
    // order.
    QCOMPARE(QSet<QString>(listed.cbegin(), listed.cend()),
             QSet<QString>(builtCommands().cbegin(), builtCommands().cend()));
}

void tst_MainWindow::archivesShowTenRowsUnderTheirCard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("registry at 1280x800") << "mnuARAnagrafiche"
                                          << "frmAnagrafiche" << QSize(1280, 800);
    QTest::newRow("registry at 1024x768") << "mnuARAnagrafiche"
                                          << "frmAnagrafiche" << QSize(1024, 768);
}

void tst_MainWindow::archivesShowTenRowsUnderTheirCard()
{
    QFETCH(QString, command);
    QFETCH(QString, screen);
    QFETCH(QSize, windowSize);
    TestDatabase db(true);
    mdiMain window;
    window.fnInit();
    // The window is resized before it is shown, and the screen opened afterwards lays out inside
    // that size.
    window.resize(windowSize);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.fnRunCommand(command);
    QWidget *archive = window.area()->activeSubWindow()->widget();
    QCOMPARE(archive->objectName(), screen);
    // Lets pending layout events run so that the grid and the card have their final geometry
    // before they are measured.
    QCoreApplication::processEvents();

    auto *grid = archive->findChild<QTableView *>(QStringLiteral("grdMain"));
    QVERIFY(grid && grid->isVisible());
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    // The grid's visible area must fit ten rows at the default row height; the failure message
    // reports the real height in pixels.
    QVERIFY2(grid->viewport()->height() >= 10 * rowHeight,
             qPrintable(QStringLiteral("%1 px for the rows").arg(grid->viewport()->height())));
    // The card scrolls within its part instead of pushing the grid off the screen.
    auto *card = archive->findChild<QScrollArea *>(QStringLiteral("scrScheda"));
    QVERIFY(card && card->isVisible());
    // The card's bottom edge has to stay inside the archive screen, so it cannot push the grid out
    // of view.
    QVERIFY(card->geometry().bottom() < archive->height());
    // Every heading is shown whole.
    const QHeaderView *header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // Each column must be at least as wide as its heading text in the header's font.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString heading = grid->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(header->sectionSize(column) >= metrics.horizontalAdvance(heading),
                 qPrintable(heading));
    }
    // Unloads every screen before the window is destroyed at the end of the scope.
    mdlIDE::fnUnloadAll(nullptr);
}

void tst_MainWindow::settingACommandEnablesItsTools()
{
    TestProgramFolder folder;
    mdiMain window;
    window.fnInit();
    const QString tool = QStringLiteral("mnuSTAgenda");
    QAction *entry = window.tool(tool);
    // The button is found by its own name, the command name with the tlb prefix that allTools
    // strips.
    QAction *button = window.findChild<QAction *>(QStringLiteral("tlbmnuSTAgenda"));
    window.fnSetCommand(tool, {}); // from no command, whether or not the tool has its screen
    QVERIFY(!entry->isEnabled() && !button->isEnabled());
    int runs = 0;
    // With a command set, the menu entry and the button become enabled and both run the same
    // function; two triggers give two runs.
    window.fnSetCommand(tool, [&runs] { ++runs; });
    QVERIFY(entry->isEnabled() && button->isEnabled());
    entry->trigger();
    button->trigger();
    QCOMPARE(runs, 2);
    // Clearing the command disables both tools again and removes it from the registry.
    window.fnSetCommand(tool, {});
    QVERIFY(!entry->isEnabled() && !button->isEnabled());
    QVERIFY(!window.fnHasCommand(tool));
    // Running a command that has been cleared does nothing, so runs stays at 2.
    window.fnRunCommand(tool);
    QCOMPARE(runs, 2);
}

void tst_MainWindow::splashSubtitleFollowsTheLanguageFile()
{
    TestProgramFolder folder;
    // Rewrites the Language setting, reloads the settings and builds a new splash for each file.
    // The picture is converted to RGB32 so that the comparisons do not depend on the pixel formats
    // of the file and of the pixmap.
    const auto picture = [&](const QString &languageFile) {
        folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                            folder.filePath(QStringLiteral("Language/") + languageFile));
        folder.load();
        frmSplashScreen splash;
        return splash.property("backgroundPicture")
            .value<QPixmap>()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage bare =
        QImage(folder.filePath(QStringLiteral("Images/Credits/jpgSplashScreen.jpg")))
            .convertToFormat(QImage::Format_RGB32);
    const QImage italian = picture(QStringLiteral("Strings.lng"));
    const QImage english = picture(QStringLiteral("English.lng"));
    // The picture is the same above the subtitle line; the line itself follows the language.
    QCOMPARE(italian.copy(0, 0, 400, 140), bare.copy(0, 0, 400, 140));
    QCOMPARE(english.copy(0, 0, 400, 140), bare.copy(0, 0, 400, 140));
    QVERIFY(italian.copy(0, 140, 400, 30) != bare.copy(0, 140, 400, 30));
    QVERIFY(english.copy(0, 140, 400, 30) != italian.copy(0, 140, 400, 30));
}

void tst_MainWindow::splashStaysUntilReadThenCloses_data()
{
    QTest::addColumn<int>("startUpMilliseconds");
    QTest::addColumn<int>("readingMilliseconds");
    // With no start-up time and 400 ms of reading time, the splash stays up. With 300 ms of
    // start-up against 100 ms of reading time, the reading time has already passed and the splash
    // closes at once.
    QTest::newRow("quick start-up: stays to be read") << 0 << 400;
    QTest::newRow("long start-up: closes at once") << 300 << 100;
}

// The splash is up while start-up works and goes once it has been there long enough to read,
// without holding start-up up.
void tst_MainWindow::splashStaysUntilReadThenCloses()
{
    QFETCH(int, startUpMilliseconds);
    QFETCH(int, readingMilliseconds);
    TestProgramFolder folder;
    frmSplashScreen splash;
    QElapsedTimer shown;
    shown.start();
    // The timer started just before this call measures how long the splash has been on screen.
    splash.fnShowWhileStarting();
    QVERIFY(splash.isVisible());
    QTest::qWait(startUpMilliseconds);
    QElapsedTimer done;
    done.start();
    splash.fnStartUpDone(readingMilliseconds);
    // fnStartUpDone must return within 50 ms; any remaining reading time is waited out without
    // blocking the caller.
    QVERIFY(done.elapsed() < 50); // start-up goes on at once
    // Start-up that has already lasted the reading time, such as 300 against 100, leaves the
    // splash hidden the moment fnStartUpDone returns.
    if (startUpMilliseconds >= readingMilliseconds) {
        QVERIFY(!splash.isVisible());
        return;
    }
    QVERIFY(splash.isVisible());
    // Otherwise the splash hides by itself within 5 seconds, and not before it has been shown for
    // the whole reading time.
    QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 5000);
    QVERIFY(shown.elapsed() >= readingMilliseconds);
}

void tst_MainWindow::remindersLoadHiddenAtStartUpAndShowFromTheMenu()
{
    TestDatabase db;
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // Adds a reminder that is due today at 23.59, has its alert date today and is not done. Its
    // key 1 is what the loaded reminder window has to report.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblScadenze (IDScadenza, IDUtente, IDTipoScadenza, "
                                   "dtData, sOra, sDescrizione, dtDataAvviso, bFatto) "
                                   "VALUES (1, 0, 1, ?, '23.59', 'Chiusura cassa', ?, 0)"),
                    {today, today}));
    mdiMain window;
    window.fnInit();
    window.show();
    // Loaded with the main window, watching the deadline, out of sight.
    frmPromemoria *reminders = frmPromemoria::fnLoaded();
    QVERIFY(reminders);
    QCOMPARE(reminders->parent(), &window);
    QVERIFY(!reminders->isVisible());
    QVERIFY(reminders->timer()->isActive());
    QCOMPARE(reminders->fnCurrentKey(), 1);
    // The menu shows that same window.
    QDialog *shown = nullptr;
    // The runner records the dialog it is given and rejects it, so the menu command returns
    // without waiting.
    DialogRunner::fnInstall([&shown](QDialog *dialog) {
        shown = dialog;
        return int(QDialog::Rejected);
    });
    window.fnRunCommand(QStringLiteral("mnuSTPromemoria"));
    DialogRunner::fnInstall({});
    // The command shows that same loaded object rather than building a new reminder window.
    QCOMPARE(shown, reminders);
    RecordingPresenter presenter;
    presenter.answer(6);
    window.close();
}

// QTEST_MAIN provides the main function that runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
