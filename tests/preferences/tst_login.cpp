#include "data/mdlpassword.h"
#include "preferences/frmlogin.h"
#include "preferences/mdlsecurities.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/keyfilter.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Two company rows: the first enters by itself only when autoLogin is set.
void setAccounts(const TestDatabase &db, bool firstAuto, bool secondAuto)
{
    QVERIFY(db.exec(QStringLiteral("DELETE FROM tblAzienda")));
    QVERIFY(
        db.exec(QStringLiteral("INSERT INTO tblAzienda (IDAzienda, sCognomeRS, sNome, "
                               "sUsername, sPassword, bAutoLogin) VALUES (?, ?, ?, ?, ?, ?)"),
                {1, QStringLiteral("Trattoria"), QStringLiteral("Da Gino"), QStringLiteral("gino"),
                 mdlPassword::fnHashPassword(QStringLiteral("SEGRETO")), firstAuto ? 1 : 0}));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblAzienda (IDAzienda, sCognomeRS, sUsername, "
                                   "sPassword, bAutoLogin) VALUES (?, ?, ?, ?, ?)"),
                    {2, QStringLiteral("Cassa"), QStringLiteral("CASSA"),
                     mdlPassword::fnHashPassword(QStringLiteral("ALTRO")), secondAuto ? 1 : 0}));
}

} // namespace

class tst_Login : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qApp->installEventFilter(new KeyFilter(qApp)); }
    void cleanup() { DialogRunner::fnInstall({}); }
    void passwordHash();
    void newDatabaseEntersByItself();
    void autoLoginOnlyOnTheFirstRow_data();
    void autoLoginOnlyOnTheFirstRow();
    void checkLogin_data();
    void checkLogin();
    void typedLettersBecomeUpperCase();
    void cancelEndsTheLogin();
};

void tst_Login::passwordHash()
{
    const QString stored = mdlPassword::fnHashPassword(QStringLiteral("Segreto1"));
    QVERIFY(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QVERIFY(!stored.contains(QStringLiteral("Segreto1"), Qt::CaseInsensitive));
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO1"), stored));
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("segreto1"), stored));
    QVERIFY(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO2"), stored));
    QVERIFY(!mdlPassword::fnVerifyPassword(QString(), stored));
    // Two hashes of one password differ (their salts do) and both verify.
    QVERIFY(mdlPassword::fnHashPassword(QStringLiteral("Segreto1")) != stored);
    // A password stored as typed is not accepted as a hash of itself.
    QVERIFY(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO"), QStringLiteral("SEGRETO")));
    QVERIFY(
        !mdlPassword::fnVerifyPassword(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$x$y$z")));
}

void tst_Login::newDatabaseEntersByItself()
{
    TestDatabase db;
    bool dialogShown = false;
    DialogRunner::fnInstall([&](QDialog *) {
        dialogShown = true;
        return int(QDialog::Rejected);
    });
    QVERIFY(mdlSecurities::fnLogin());
    QVERIFY(!dialogShown);
    QCOMPARE(AppState::instance().login.userId, 1);
}

void tst_Login::autoLoginOnlyOnTheFirstRow_data()
{
    QTest::addColumn<bool>("firstAuto");
    QTest::addColumn<bool>("secondAuto");
    QTest::addColumn<bool>("dialogShown");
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
    QTest::addColumn<QString>("messageTitle");
    QTest::newRow("name stored in lower case still matches") << "GINO"
                                                             << "SEGRETO" << 1 << "";
    QTest::newRow("blanks around are trimmed") << "  CASSA "
                                               << " ALTRO" << 2 << "";
    QTest::newRow("name of blanks only is empty") << "   "
                                                  << "SEGRETO" << 0 << "[ Username ]";
    QTest::newRow("empty password") << "GINO"
                                    << "" << 0 << "[ Password ]";
    QTest::newRow("wrong password, never shown") << "GINO"
                                                 << "SBAGLIATA" << 0 << "[ GINO ]";
    QTest::newRow("password of another row") << "GINO"
                                             << "ALTRO" << 0 << "[ GINO ]";
    QTest::newRow("quote in the name is only a name") << "G' OR 1=1"
                                                      << "X" << 0 << "[ G' OR 1=1 ]";
}

void tst_Login::checkLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(int, userId);
    QFETCH(QString, messageTitle);
    TestDatabase db;
    setAccounts(db, false, false);
    RecordingPresenter presenter;
    AppState::instance().login = LoginState();
    frmLogin login;
    login.fnInit();
    login.findChild<QLineEdit *>(QStringLiteral("txtUsername"))->setText(user);
    login.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(password);
    login.findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();

    QCOMPARE(AppState::instance().login.loggedIn, userId != 0);
    QCOMPARE(AppState::instance().login.userId, userId);
    QCOMPARE(login.result(), userId != 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (messageTitle.isEmpty()) {
        QVERIFY(presenter.boxes.isEmpty());
        return;
    }
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, messageTitle);
    QVERIFY(!presenter.boxes.first().title.contains(QStringLiteral("SBAGLIATA")));
    // The boxes keep what was typed (trimmed).
    QCOMPARE(login.findChild<QLineEdit *>(QStringLiteral("txtUsername"))->text(), user.trimmed());
}

void tst_Login::typedLettersBecomeUpperCase()
{
    TestDatabase db;
    frmLogin login;
    login.fnInit();
    auto *user = login.findChild<QLineEdit *>(QStringLiteral("txtUsername"));
    QTest::keyClicks(user, QStringLiteral("gino 1"));
    QCOMPARE(user->text(), QStringLiteral("GINO1"));
    auto *password = login.findChild<QLineEdit *>(QStringLiteral("txtPassword"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->maxLength(), 10);
}

void tst_Login::cancelEndsTheLogin()
{
    TestDatabase db;
    setAccounts(db, false, false);
    DialogRunner::fnInstall([](QDialog *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("cmdAnnulla"))->click();
        return dialog->result();
    });
    QVERIFY(!mdlSecurities::fnLogin());
    QVERIFY(!AppState::instance().login.loggedIn);
}

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
