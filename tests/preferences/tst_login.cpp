/*
 * Tests logging in: mdlPassword hashes in the "pbkdf2-sha256$iterations$salt$digest" form and
 * their upgrade, the tblAzienda company rows read by mdlSecurities::fnLogin and frmLogin, and
 * LoginThrottle's delay after failures. Dialogs are driven through child widgets found by object
 * name, and message boxes are collected by a RecordingPresenter. DialogRunner::fnInstall replaces
 * running a modal dialog with a lambda that either rejects it or presses its buttons.
 * AppState::instance() is shared by all tests, so tests that log in reset its login state first,
 * and cleanup removes the installed runner after each test.
 */
#include "data/mdlpassword.h"
#include "preferences/frmlogin.h"
#include "preferences/loginthrottle.h"
#include "preferences/mdlsecurities.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/keyfilter.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

// A hash that the program wrote before the work factor was raised: QPasswordDigestor,
// 120,000 iterations, of the password "SEGRETO".
const QString HashOf120000 = QStringLiteral(
    "pbkdf2-sha256$120000$CzLK2S4rYu5RWCfyl0nAYA==$27nBnTdNEAZgca5/ZRiM/Ee6Tqxu17u4W2kbvcKYAx4=");

// Hashes of today's work factor, made once: each takes a good part of a second on purpose.
QString hashOf(const QString &password)
{
    // Static, so a password is hashed once per run; every later call with it, setAccounts's
    // default argument included, returns the same string and so the same salt.
    static QHash<QString, QString> made;
    auto found = made.constFind(password);
    if (found == made.constEnd())
        found = made.insert(password, mdlPassword::fnHashPassword(password));
    return *found;
}

// Two company rows: the first enters by itself only when autoLogin is set.
void setAccounts(const TestDatabase &db, bool firstAuto, bool secondAuto,
                 const QString &firstHash = hashOf(QStringLiteral("SEGRETO")))
{
    // The table is emptied first, so the two rows below are the only accounts, whatever
    // TestDatabase brought with it.
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblAzienda")));
    // Row 1 stores its user name in lower case and has an sNome, so logins type "GINO" and the
    // display name joins sCognomeRS and sNome; firstHash lets a test store an older hash here.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAzienda (IDAzienda, sCognomeRS, sNome, "
                                   "sUsername, sPassword, bAutoLogin) VALUES (?, ?, ?, ?, ?, ?)"),
                    {1, QStringLiteral("Trattoria"), QStringLiteral("Da Gino"),
                     QStringLiteral("gino"), firstHash, firstAuto ? 1 : 0}));
    // Row 2 has an upper-case name, no sNome and another password, so a match against the wrong
    // row shows.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAzienda (IDAzienda, sCognomeRS, sUsername, "
                                   "sPassword, bAutoLogin) VALUES (?, ?, ?, ?, ?)"),
                    {2, QStringLiteral("Cassa"), QStringLiteral("CASSA"),
                     hashOf(QStringLiteral("ALTRO")), secondAuto ? 1 : 0}));
}

// Types the credentials into a fresh login dialog and presses OK.
void typeAndConfirm(const QString &user, const QString &password)
{
    // The login state is reset, so loggedIn reflects only this attempt.
    AppState::instance().login = LoginState();
    frmLogin login;
    login.fnInit();
    login.findChild<QLineEdit *>(QStringLiteral("txtUsername"))->setText(user);
    login.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(password);
    // The checks run within the click, and the dialog is destroyed on return, so each call starts
    // from a fresh dialog.
    login.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
}

QString saltOf(const QString &stored)
{
    // Sections are counted from 0 on '$' (scheme, iterations, salt, digest), so index 2 is the
    // salt.
    return stored.section(QLatin1Char('$'), 2, 2);
}

} // namespace

class tst_Login : public QObject
{
    Q_OBJECT

private slots:
    // The filter is parented to qApp, so it stays installed for every test.
    void initTestCase() { qApp->installEventFilter(new KeyFilter(qApp)); }
    // Clearing the runner keeps one test's lambda from answering another test's dialogs.
    void cleanup() { DialogRunner::fnInstall({}); }
    void passwordHash();
    void oldHashIsUpgradedAtLogin_data();
    void oldHashIsUpgradedAtLogin();
    void newDatabaseEntersByItself();
    void autoLoginOnlyOnTheFirstRow_data();
    void autoLoginOnlyOnTheFirstRow();
    void checkLogin_data();
    void checkLogin();
    void unknownUserTakesAsLongAsAWrongPassword();
    void failureDelay_data();
    void failureDelay();
    void repeatedFailuresHoldOkBack();
    void helpShowsTheLoginPage();
    void typedLettersBecomeUpperCase();
    void cancelEndsTheLogin();
};

void tst_Login::passwordHash()
{
    const QString stored = hashOf(QStringLiteral("Segreto1"));
    // 600000 is today's work factor as written in the stored prefix; the next lines tie it to
    // mdlPassword::Iterations.
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$600000$")));
    QCOMPARE(mdlPassword::fnIterationsOf(stored), mdlPassword::Iterations);
    QVERIFY(mdlPassword::Iterations >= 600000);
    QVERIFY(!mdlPassword::fnNeedsUpgrade(stored));
    QVERIFY(!stored.contains(QStringLiteral("Segreto1"), Qt::CaseInsensitive));
    // Verification ignores letter case: a hash of "Segreto1" accepts it in upper and in lower
    // case.
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO1"), stored));
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("segreto1"), stored));
    QVERIFY(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO2"), stored));
    // An empty password never verifies.
    QVERIFY(!mdlPassword::fnVerifyPassword(QString(), stored));
    // Two hashes of one password differ (their salts do) and both verify.
    const QString again = mdlPassword::fnHashPassword(QStringLiteral("Segreto1"));
    QVERIFY(saltOf(again) != saltOf(stored));
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO1"), again));
    // A hash written before the work factor was raised still verifies, and asks for an upgrade.
    QCOMPARE(mdlPassword::fnIterationsOf(HashOf120000), 120000);
    QVERIFY(mdlPassword::fnNeedsUpgrade(HashOf120000));
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("segreto"), HashOf120000));
    QVERIFY(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETA"), HashOf120000));
    // Anything else is no hash of ours: refused, and never upgraded.
    for (const QString &other :
         {QStringLiteral("SEGRETO"), QStringLiteral("pbkdf2-sha256$x$y$z"),
          QStringLiteral("pbkdf2-sha256$0$CzLK2S4rYu5RWCfyl0nAYA==$"
                         "27nBnTdNEAZgca5/ZRiM/Ee6Tqxu17u4W2kbvcKYAx4="),
          QStringLiteral("pbkdf2-sha256$120000$CzLK2S4rYu5RWCfyl0nAYA==$AAAA"),
          QStringLiteral("pbkdf2-sha1$120000$CzLK2S4rYu5RWCfyl0nAYA==$"
                         "27nBnTdNEAZgca5/ZRiM/Ee6Tqxu17u4W2kbvcKYAx4=")}) {
        // The strings cover plain text, non-numeric fields, zero iterations, a short digest and
        // another algorithm name; each is refused and none is flagged for upgrade.
        QVERIFY2(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO"), other),
                 qPrintable(other));
        QVERIFY2(!mdlPassword::fnNeedsUpgrade(other), qPrintable(other));
    }
}

void tst_Login::oldHashIsUpgradedAtLogin_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("rewritten");
    // Typed in upper case against a hash of "SEGRETO"; only a correct login may replace an old
    // hash.
    QTest::newRow("old hash, right password") << HashOf120000 << "SEGRETO" << true << true;
    QTest::newRow("old hash, wrong password") << HashOf120000 << "SEGRETA" << false << false;
    QTest::newRow("current hash is kept")
        << hashOf(QStringLiteral("SEGRETO")) << "SEGRETO" << true << false;
}

void tst_Login::oldHashIsUpgradedAtLogin()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, loggedIn);
    QFETCH(bool, rewritten);
    TestDatabase db;
    setAccounts(db, false, false, stored);
    RecordingPresenter presenter;
    typeAndConfirm(QStringLiteral("GINO"), typed);
    QCOMPARE(AppState::instance().login.loggedIn, loggedIn);

    const QString now =
        db.scalar(QStringLiteral("SELECT sPassword FROM tblAzienda WHERE IDAzienda = 1"))
            .toString();
    // rewritten is judged by the stored string changing at all; a current hash must come back
    // unchanged.
    QCOMPARE(now != stored, rewritten);
    if (rewritten) {
        // The rewrite uses today's work factor and a new salt, and still accepts only the right
        // password.
        QVERIFY(mdlPassword::fnIterationsOf(now) >= 600000);
        QVERIFY(saltOf(now) != saltOf(stored));
        QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO"), now));
        QVERIFY(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETA"), now));
        // The next login verifies against the new hash and leaves it as it is.
        typeAndConfirm(QStringLiteral("GINO"), QStringLiteral("SEGRETO"));
        QVERIFY(AppState::instance().login.loggedIn);
        QCOMPARE(db.scalar(QStringLiteral("SELECT sPassword FROM tblAzienda WHERE IDAzienda = 1"))
                     .toString(),
                 now);
    }
    // Only that row's hash is written: neither the other account nor the confirmation field.
    QCOMPARE(db.scalar(QStringLiteral("SELECT sPassword FROM tblAzienda WHERE IDAzienda = 2"))
                 .toString(),
             hashOf(QStringLiteral("ALTRO")));
    // sConferma <> '' is not true for NULL in SQL, so rows whose field is NULL count as untouched,
    // as do empty ones.
    QCOMPARE(
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblAzienda WHERE sConferma <> ''")).toInt(),
        0);
}

void tst_Login::newDatabaseEntersByItself()
{
    TestDatabase db;
    bool dialogShown = false;
    // If a dialog were shown, the runner rejects it at once, so the test cannot block; dialogShown
    // records that it happened.
    DialogRunner::fnInstall([&](QDialog *) {
        dialogShown = true;
        return int(QDialog::Rejected);
    });
    // No setAccounts here: the database as TestDatabase makes it lets fnLogin enter as user 1
    // without a dialog.
    QVERIFY(mdlSecurities::fnLogin());
    QVERIFY(!dialogShown);
    QCOMPARE(AppState::instance().login.userId, 1);
}

void tst_Login::autoLoginOnlyOnTheFirstRow_data()
{
    QTest::addColumn<bool>("firstAuto");
    QTest::addColumn<bool>("secondAuto");
    QTest::addColumn<bool>("dialogShown");
    // Only the first row's bAutoLogin counts; a flag on row 2 alone still shows the dialog.
    QTest::newRow("first row") << true << false << false;
    QTest::newRow("only a later row") << false << true << true;
    QTest::newRow("none") << false << false << true;
}

void tst_Login::autoLoginOnlyOnTheFirstRow()
{
    QFETCH(bool, firstAuto);
    QFETCH(bool, secondAuto);
    QFETCH(bool, dialogShown);
    TestDatabase db;
    setAccounts(db, firstAuto, secondAuto);
    bool shown = false;
    DialogRunner::fnInstall([&](QDialog *) {
        shown = true;
        return int(QDialog::Rejected);
    });
    // When the dialog is shown the runner rejects it, so fnLogin's result must be the opposite of
    // dialogShown.
    QCOMPARE(mdlSecurities::fnLogin(), !dialogShown);
    QCOMPARE(shown, dialogShown);
    if (!dialogShown) {
        QCOMPARE(AppState::instance().login.userId, 1);
        QCOMPARE(AppState::instance().login.displayName, QStringLiteral("Trattoria Da Gino"));
    }
}

void tst_Login::checkLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("messageKey");
    QTest::addColumn<QString>("messageTitle");
    // The stored "gino" matches the typed "GINO", so names compare without regard to case.
    QTest::newRow("name stored in lower case still matches") << "GINO"
                                                             << "SEGRETO" << 1 << ""
                                                             << "";
    // Blanks around name and password are trimmed before the lookup, so "  CASSA " and " ALTRO"
    // log in as row 2.
    QTest::newRow("blanks around are trimmed") << "  CASSA "
                                               << " ALTRO" << 2 << ""
                                               << "";
    // A name of blanks is empty once trimmed and is reported as the missing Username field, not as
    // a refused login.
    QTest::newRow("name of blanks only is empty") << "   "
                                                  << "SEGRETO" << 0 << "Campo Omesso"
                                                  << "[ Username ]";
    QTest::newRow("empty password") << "GINO"
                                    << "" << 0 << "Campo Omesso"
                                    << "[ Password ]";
    // A refusal says in plain words what went wrong, the same whichever of the two it was, and
    // names neither the user nor the password.
    QTest::newRow("wrong password") << "GINO"
                                    << "SBAGLIATA" << 0 << "Accesso Negato"
                                    << "Login";
    // ALTRO is row 2's password; a password counts only for the row of the name typed.
    QTest::newRow("password of another row") << "GINO"
                                             << "ALTRO" << 0 << "Accesso Negato"
                                             << "Login";
    QTest::newRow("unknown user") << "NESSUNO"
                                  << "SEGRETO" << 0 << "Accesso Negato"
                                  << "Login";
    // A quote and OR 1=1 in the name find no row and give the ordinary refusal.
    QTest::newRow("quote in the name is only a name") << "G' OR 1=1"
                                                      << "X" << 0 << "Accesso Negato"
                                                      << "Login";
}

void tst_Login::checkLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, userId);
    QFETCH(QString, messageKey);
    QFETCH(QString, messageTitle);
    TestDatabase db;
    setAccounts(db, false, false);
    RecordingPresenter presenter;
    AppState::instance().login = LoginState();
    frmLogin login;
    login.fnInit();
    auto *passwordBox = login.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    login.findChild<QLineEdit *>(QStringLiteral("txtUsername"))->setText(user);
    passwordBox->setText(password);
    login.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();

    // userId 0 marks a refusal in the rows, so loggedIn must be false exactly then.
    QCOMPARE(AppState::instance().login.loggedIn, userId != 0);
    QCOMPARE(AppState::instance().login.userId, userId);
    // On a refusal the dialog is never accepted, and QDialog::result() of such a dialog is
    // Rejected.
    QCOMPARE(login.result(), userId != 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (messageKey.isEmpty()) {
        QVERIFY(presenter.boxes.isEmpty());
        // Once the user is in, the typed password is kept nowhere, not even in its box.
        QVERIFY(passwordBox->text().isEmpty());
        return;
    }
    QCOMPARE(presenter.boxes.size(), 1);
    // The expected text comes from mdlLanguage by key, so the check follows the message table
    // rather than fixed wording.
    QCOMPARE(presenter.boxes.first().text, mdlLanguage::fnMessage(messageKey));
    QCOMPARE(presenter.boxes.first().title, messageTitle);
    // In the wrong-password row this keeps the typed password out of the title.
    QVERIFY(!presenter.boxes.first().title.contains(QStringLiteral("SBAGLIATA")));
    // The boxes keep what was typed (trimmed).
    QCOMPARE(login.findChild<QLineEdit *>(QStringLiteral("txtUsername"))->text(), user.trimmed());
}

void tst_Login::unknownUserTakesAsLongAsAWrongPassword()
{
    TestDatabase db;
    setAccounts(db, false, false);
    RecordingPresenter presenter;
    // One hash of today's work factor, the least a refusal must cost.
    QElapsedTimer clock;
    clock.start();
    // setAccounts already put this hash in hashOf's cache, so the clock times one verification
    // only.
    mdlPassword::fnVerifyPassword(QStringLiteral("SBAGLIATA"), hashOf(QStringLiteral("SEGRETO")));
    const qint64 oneHash = clock.elapsed();

    clock.restart();
    typeAndConfirm(QStringLiteral("NESSUNO"), QStringLiteral("SEGRETO"));
    const qint64 unknownUser = clock.elapsed();
    QVERIFY(!AppState::instance().login.loggedIn);
    // The unknown name must cost at least half of one hash, a margin for timing noise, so the
    // refusal time does not tell an unknown name from a wrong password.
    QVERIFY2(unknownUser * 2 >= oneHash,
             qPrintable(QStringLiteral("unknown user refused in %1 ms, one hash takes %2 ms")
                            .arg(unknownUser)
                            .arg(oneHash)));
}

void tst_Login::failureDelay_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("delayMs");
    // The rows fit 1000 ms doubled for each failure past the second: 5 failures give 1000 × 2³ =
    // 8000 ms.
    QTest::newRow("no failure") << 0 << 0;
    QTest::newRow("one slip is free") << 1 << 0;
    QTest::newRow("second failure waits") << 2 << 1000;
    QTest::newRow("then doubles") << 3 << 2000;
    QTest::newRow("and doubles again") << 5 << 8000;
    // 7 failures would give 32000 ms, held down to the 30000 ms ceiling.
    QTest::newRow("up to the ceiling") << 7 << 30000;
    QTest::newRow("never beyond it") << 1000 << 30000;
}

void tst_Login::failureDelay()
{
    QFETCH(int, failures);
    QFETCH(int, delayMs);
    QCOMPARE(LoginThrottle::fnDelayAfter(failures), delayMs);
    LoginThrottle throttle;
    // At most 10 calls to fnFailed, so the 1000 row does not loop a thousand times; 10 failures
    // already reach the ceiling.
    for (int failure = 0; failure < failures && failure < 10; ++failure)
        throttle.fnFailed();
    // The object's delay must match the pure function for the same count.
    QCOMPARE(throttle.fnDelayMs(), LoginThrottle::fnDelayAfter(std::min(failures, 10)));
    // A success forgets the failures.
    throttle.fnSucceeded();
    QCOMPARE(throttle.fnDelayMs(), 0);
}

void tst_Login::repeatedFailuresHoldOkBack()
{
    TestDatabase db;
    setAccounts(db, false, false);
    RecordingPresenter presenter;
    AppState::instance().login = LoginState();
    frmLogin login;
    login.fnInit();
    auto *user = login.findChild<QLineEdit *>(QStringLiteral("txtUsername"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    auto *ok = login.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    user->setText(QStringLiteral("GINO"));
    password->setText(QStringLiteral("SBAGLIATA"));
    ok->click();
    // One failure costs no delay in the table above, so OK stays enabled.
    QVERIFY(ok->isEnabled()); // the first slip costs nothing
    ok->click();
    // The second failure disables OK at once, after its message box.
    QVERIFY(!ok->isEnabled());
    QCOMPARE(presenter.boxes.size(), 2);
    // While OK is held back, neither a click nor Enter tries again.
    password->setText(QStringLiteral("SEGRETO"));
    // click() on a disabled button does nothing in Qt, so the Return key below is what checks that
    // the dialog itself holds the attempt back.
    ok->click();
    QTest::keyClick(password, Qt::Key_Return);
    QVERIFY(!AppState::instance().login.loggedIn);
    QCOMPARE(presenter.boxes.size(), 2);
    // After the wait the right password gets in.
    QTRY_VERIFY_WITH_TIMEOUT(ok->isEnabled(), LoginThrottle::FirstDelayMs * 5);
    ok->click();
    QVERIFY(AppState::instance().login.loggedIn);
}

void tst_Login::helpShowsTheLoginPage()
{
    TestDatabase db;
    QList<QUrl> opened;
    // The shell opener is replaced, so the help URL is recorded instead of opened.
    mdlAPI::fnSetShellOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    frmLogin login;
    login.fnInit();
    auto *help = login.findChild<QPushButton *>(QStringLiteral("cmdAiuto"));
    QVERIFY(!help->isHidden());
    help->click();
    // Restored right after the click, before any check that could return early and leave the
    // recording opener installed.
    mdlAPI::fnSetShellOpener({});
    QCOMPARE(opened.size(), 1);
    // programFolder is joined without a separator, so it must end with one; the URL must be a
    // local file and the page must exist on disk.
    QCOMPARE(opened.first().toLocalFile(),
             AppState::instance().programFolder + QStringLiteral("HELP/login.html"));
    QVERIFY(QFileInfo::exists(opened.first().toLocalFile()));
}

void tst_Login::typedLettersBecomeUpperCase()
{
    TestDatabase db;
    frmLogin login;
    login.fnInit();
    auto *user = login.findChild<QLineEdit *>(QStringLiteral("txtUsername"));
    // Typed lower case comes out upper case and the space is dropped: "gino 1" becomes "GINO1".
    QTest::keyClicks(user, QStringLiteral("gino 1"));
    QCOMPARE(user->text(), QStringLiteral("GINO1"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The password box hides what is typed and takes at most 10 characters.
    QCOMPARE(password->maxLength(), 10);
}

void tst_Login::cancelEndsTheLogin()
{
    TestDatabase db;
    setAccounts(db, false, false);
    // The runner presses the dialog's cmdAnnulla and returns whatever result that left.
    DialogRunner::fnInstall([](QDialog *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))->click();
        return dialog->result();
    });
    // Cancelling makes fnLogin return false and leaves nobody logged in.
    QVERIFY(!mdlSecurities::fnLogin());
    QVERIFY(!AppState::instance().login.loggedIn);
}

// QTEST_MAIN gives a QApplication when widgets are linked, which frmLogin and the filter on qApp
// need.
QTEST_MAIN(tst_Login)
#include "tst_login.moc"
