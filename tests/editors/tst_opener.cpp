/*
 * Checks how mdlIDE opens, replaces and unloads screens inside an MDI area. Each test opens
 * screens through fnShowForm with a factory that builds a FakeScreen, whose editing counter sets
 * the edit state it reports and whose fnCancelUpdate counts cancellations. A RecordingPresenter
 * created in the test captures every message box and supplies the scripted answer, and
 * DialogRunner::fnInstall replaces how modal dialogs are run. init must register the host area
 * before any screen opens, and cleanup clears the runner, deletes the window and flushes deferred
 * deletions so no screen outlives its test.
 */
#include "editors/mdlide.h"
#include "settings/dialogrunner.h"
#include "settings/screen.h"
#include "support/recordingpresenter.h"
#include "support/testprogramfolder.h"

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

namespace {

// A screen that may be editing a record.
class FakeScreen : public QWidget, public Screen
{
public:
    using QWidget::QWidget;
    // Keeps the argument so a test can check what fnShowForm forwarded, such as 42 in
    // opensAChildAsTheArchiveScreen.
    void fnInit(const QVariant &argument) override { initArgument = argument; }
    bool hasOperation() const override { return true; }
    // Reports the counter as it stands: the tests leave it at 0 for an idle screen and set 1 or 2
    // for an open edit.
    EditState editState() const override { return EditState(editing); }
    // Counts the call and drops back to 0, so unloadAllAbandonsEdits can check the edit was
    // abandoned exactly once.
    void fnCancelUpdate() override
    {
        ++cancelled;
        editing = 0;
    }

    int editing = 0;
    int cancelled = 0;
    QVariant initArgument;
};

// A dialog screen for the ModeModal path; its fnInit ignores the argument.
class FakeDialog : public QDialog, public Screen
{
public:
    using QDialog::QDialog;
    void fnInit(const QVariant &) override {}
};

// Runs the pending deleteLater deletions now; the tests never return to an event loop, so without
// this a closed screen would still be alive when its QPointer is checked.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class tst_Opener : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensAChildAsTheArchiveScreen();
    void newArchiveClosesTheIdleOne();
    void editingArchiveAsksFirst_data();
    void editingArchiveAsksFirst();
    void openScreenIsOnlyBroughtToFront();
    void floorPlanAndModalsAreNotArchives();
    void unloadAllAbandonsEdits();
    void minSize_data();
    void minSize();

private:
    // A refused open comes back as null from fnShowForm, and the static_cast keeps it null, which
    // editingArchiveAsksFirst relies on when the answer is not Yes.
    FakeScreen *open(const QString &name, const QVariant &argument = QVariant())
    {
        ++m_created;
        return static_cast<FakeScreen *>(mdlIDE::fnShowForm(
            name, mdlIDE::ModeChild, [](QWidget *parent) { return new FakeScreen(parent); },
            argument));
    }

    TestProgramFolder m_folder{false};
    QMainWindow *m_window = nullptr;
    int m_created = 0;
};

// The host area must be set through fnSetHost before any fnShowForm call, since child screens are
// placed in it.
void tst_Opener::init()
{
    m_window = new QMainWindow;
    auto *area = new QMdiArea(m_window);
    m_window->setCentralWidget(area);
    mdlIDE::fnSetHost(area);
    m_window->show();
    m_created = 0;
}

void tst_Opener::cleanup()
{
    // The runner is cleared first because a test's lambda captures locals by reference that die
    // with the test.
    DialogRunner::fnInstall({});
    delete m_window;
    flushDeletes();
}

void tst_Opener::opensAChildAsTheArchiveScreen()
{
    FakeScreen *screen = open(QStringLiteral("frmTitoliAnagrafici"), 42);
    QVERIFY(screen);
    QCOMPARE(screen->initArgument.toInt(), 42);
    QCOMPARE(mdlIDE::fnCurrentArchive(), screen);
    QVERIFY(mdlIDE::fnIsLoaded(QStringLiteral("frmTitoliAnagrafici")));
    // The cast assumes the screen's parent is the QMdiSubWindow that fnShowForm created for it.
    QVERIFY(qobject_cast<QMdiSubWindow *>(screen->parentWidget())->isMaximized());
}

void tst_Opener::newArchiveClosesTheIdleOne()
{
    QPointer<FakeScreen> first = open(QStringLiteral("frmAliquoteIVA"));
    RecordingPresenter presenter;
    FakeScreen *second = open(QStringLiteral("frmTitoliAnagrafici"));
    // Needed before first.isNull(): the replaced archive is only deleted once deferred deletions
    // run.
    flushDeletes();
    QVERIFY(presenter.boxes.isEmpty()); // nothing was being edited: no question
    QVERIFY(first.isNull());
    QCOMPARE(mdlIDE::fnCurrentArchive(), second);
    QVERIFY(!mdlIDE::fnIsLoaded(QStringLiteral("frmAliquoteIVA")));
}

void tst_Opener::editingArchiveAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    // The row names pair 7 with No and 6 with Yes, and 0 is a box closed with no answer; only 6
    // lets the new screen open.
    QTest::newRow("No keeps the edit") << 7;
    QTest::newRow("a box closed without an answer keeps it") << 0;
    QTest::newRow("Yes abandons it") << 6;
}

void tst_Opener::editingArchiveAsksFirst()
{
    QFETCH(int, answer);
    QPointer<FakeScreen> vat = open(QStringLiteral("frmAliquoteIVA"));
    vat->setWindowTitle(QStringLiteral("Aliquote I.V.A."));
    vat->editing = 2;
    RecordingPresenter presenter;
    presenter.answer(answer);
    FakeScreen *titles = open(QStringLiteral("frmTitoliAnagrafici"));
    flushDeletes();

    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Aliquote I.V.A."));
    QCOMPARE(presenter.boxes.first().buttons, MessagePresenter::Buttons::YesNo);
    if (answer != 6) {
        QVERIFY(!titles);
        QVERIFY(!vat.isNull());
        QCOMPARE(vat->editing, 2);
        QCOMPARE(vat->cancelled, 0);
        QCOMPARE(mdlIDE::fnCurrentArchive(), vat.data());
    } else {
        QVERIFY(titles);
        QVERIFY(vat.isNull());
        QCOMPARE(mdlIDE::fnCurrentArchive(), titles);
    }
}

void tst_Opener::openScreenIsOnlyBroughtToFront()
{
    FakeScreen *screen = open(QStringLiteral("frmClassiVoci"));
    screen->editing = 1;
    RecordingPresenter presenter;
    // Opening a screen that is already open returns the same object and asks nothing, even while
    // it is editing, and adds no subwindow.
    QCOMPARE(open(QStringLiteral("frmClassiVoci")), screen);
    QVERIFY(presenter.boxes.isEmpty());
    QCOMPARE(screen->editing, 1);
    QCOMPARE(mdlIDE::fnHost()->subWindowList().size(), 1);
}

void tst_Opener::floorPlanAndModalsAreNotArchives()
{
    FakeScreen *archive = open(QStringLiteral("frmUnitaDiMisura"));
    // frmSala opens beside the current archive instead of replacing it.
    FakeScreen *room = open(QStringLiteral("frmSala"));
    QVERIFY(room);
    QCOMPARE(mdlIDE::fnCurrentArchive(), archive);
    QVERIFY(mdlIDE::fnIsLoaded(QStringLiteral("frmUnitaDiMisura")));

    bool ran = false;
    // The runner records that the modal went through DialogRunner and reports it accepted.
    DialogRunner::fnInstall([&](QDialog *) {
        ran = true;
        return int(QDialog::Accepted);
    });
    mdlIDE::fnShowForm(QStringLiteral("frmAboutBox"), mdlIDE::ModeModal,
                       [](QWidget *parent) { return new FakeDialog(parent); });
    QVERIFY(ran);
    QCOMPARE(mdlIDE::fnCurrentArchive(), archive);
}

void tst_Opener::unloadAllAbandonsEdits()
{
    FakeScreen *room = open(QStringLiteral("frmSala"));
    QPointer<FakeScreen> archive = open(QStringLiteral("frmAgenda"));
    archive->editing = 1;
    RecordingPresenter presenter;
    // The screen passed in is kept loaded while the others close, with their edits cancelled
    // rather than questioned.
    mdlIDE::fnUnloadAll(room);
    QCOMPARE(archive->cancelled, 1); // abandoned, not saved, and nothing asked
    QVERIFY(presenter.boxes.isEmpty());
    flushDeletes();
    QVERIFY(archive.isNull());
    QVERIFY(mdlIDE::fnIsLoaded(QStringLiteral("frmSala")));
}

void tst_Opener::minSize_data()
{
    QTest::addColumn<QSize>("before");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QSize>("after");
    // Each dimension below the minimum is raised on its own: 600x400 becomes 800x600, 700x900 only
    // gains width to 800x900, and 1000x700 is left as it is.
    QTest::newRow("too small") << QSize(600, 400) << false << QSize(800, 600);
    QTest::newRow("too narrow only") << QSize(700, 900) << false << QSize(800, 900);
    QTest::newRow("large enough") << QSize(1000, 700) << false << QSize(1000, 700);
}

void tst_Opener::minSize()
{
    QFETCH(QSize, before);
    QFETCH(bool, maximised);
    QFETCH(QSize, after);
    QWidget window;
    window.resize(before);
    if (maximised)
        window.showMaximized();
    mdlIDE::fnMinSize(&window, 800, 600);
    QCOMPARE(window.size(), after);
}

QTEST_MAIN(tst_Opener)
#include "tst_opener.moc"
