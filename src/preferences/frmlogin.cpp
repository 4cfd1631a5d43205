#include "frmlogin.h"

#include "data/mdldatabase.h"
#include "data/mdlpassword.h"
#include "settings/appstate.h"
#include "settings/ckeyvalidator.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString displayName(const QString &surname, const QString &name)
{
    return name.isEmpty() ? surname : surname + QLatin1Char(' ') + name;
}

void logIn(const QSqlQuery &row)
{
    LoginState &login = AppState::instance().login;
    login.loggedIn = true;
    login.userId = row.value(QStringLiteral("IDAzienda")).toInt();
    login.userName = row.value(QStringLiteral("sUsername")).toString();
    login.displayName = displayName(row.value(QStringLiteral("sCognomeRS")).toString(),
                                    row.value(QStringLiteral("sNome")).toString());
}

// Rewrites a row's hash of an older, lower work factor with a new salt and today's count, now
// that the password typed has matched it. The old hash is part of the condition, so that a
// password changed meanwhile elsewhere is left alone. A failure only leaves the old hash.
void upgradeStoredHash(int id, const QString &oldHash, const QString &password)
{
    QSqlQuery update(mdlDatabase::fnMainDatabase());
    update.prepare(QStringLiteral(
        "UPDATE tblAzienda SET sPassword = ? WHERE IDAzienda = ? AND sPassword = ?"));
    update.addBindValue(mdlPassword::fnHashPassword(password));
    update.addBindValue(id);
    update.addBindValue(oldHash);
    update.exec();
}

} // namespace

frmLogin::frmLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    buildLayout();
}

void frmLogin::buildLayout()
{
    // The login's help page lies in the program folder, not among the screens' pages.
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifAzienda.gif"), QString());
    QVBoxLayout *outer = m_frame.content;

    auto *fields = new QGridLayout;
    m_userLabel = new QLabel(this);
    m_userLabel->setObjectName(QStringLiteral("lblUsername"));
    m_passwordLabel = new QLabel(this);
    m_passwordLabel->setObjectName(QStringLiteral("lblPassword"));
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("txtUsername"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    for (QLineEdit *box : {m_user, m_password}) {
        box->setMaxLength(10);
        box->setProperty(cKeyValidator::TagProperty, QStringLiteral("CodFisc"));
        box->setMinimumWidth(160);
    }
    m_userLabel->setBuddy(m_user);
    m_passwordLabel->setBuddy(m_password);
    fields->addWidget(m_userLabel, 0, 0);
    fields->addWidget(m_user, 0, 1);
    fields->addWidget(m_passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    outer->addLayout(fields);

    m_help = m_frame.buttons.help;
    m_ok = m_frame.buttons.ok;
    m_cancel = m_frame.buttons.cancel;

    m_help->show();
    connect(m_help, &QPushButton::clicked, this, &frmLogin::openHelp);
    connect(m_ok, &QPushButton::clicked, this, &frmLogin::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &frmLogin::fnCallUnload);
}

void frmLogin::openHelp()
{
    mdlAPI::fnShellOpen(
        this, AppState::instance().programFolder + QStringLiteral("HELP/login.html"), QString());
}

void frmLogin::applyLanguage()
{
    const ScreenTexts texts(objectName());
    m_frame.fnApplyTexts(texts.title());
    m_userLabel->setText(texts.text(QStringLiteral("Username")));
    m_passwordLabel->setText(texts.text(QStringLiteral("Password")));
}

void frmLogin::loadGraphics()
{
    m_frame.fnLoadGraphics();
}

void frmLogin::fnInit(const QVariant &)
{
    applyLanguage();
    loadGraphics();
    mdlGraphic::fnSetPointers(this);
    adjustSize();
    setFixedSize(sizeHint());
}

bool frmLogin::fnAutoLogin()
{
    QSqlQuery first(mdlDatabase::fnMainDatabase());
    if (!first.exec(QStringLiteral("SELECT * FROM tblAzienda ORDER BY IDAzienda LIMIT 1")) ||
        !first.next() || !first.value(QStringLiteral("bAutoLogin")).toBool())
        return false;
    // The first row enters without its password: that is what it asked for.
    logIn(first);
    return true;
}

void frmLogin::onOk()
{
    if (!m_ok->isEnabled())
        return;
    if (fnCheckLogin())
        accept();
}

bool frmLogin::fnCheckLogin()
{
    m_user->setText(m_user->text().trimmed());
    m_password->setText(m_password->text().trimmed());
    const QString campoOmesso = mdlLanguage::fnMessage(QStringLiteral("Campo Omesso"));
    if (m_user->text().isEmpty()) {
        mdlLanguage::fnShowMessage(campoOmesso, m_userLabel->text());
        m_user->setFocus();
        return false;
    }
    if (m_password->text().isEmpty()) {
        mdlLanguage::fnShowMessage(campoOmesso, m_passwordLabel->text());
        m_password->setFocus();
        return false;
    }
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    const mdlDatabase::Condition user = mdlDatabase::fnTextEquals(
        QStringLiteral("tblAzienda"), QStringLiteral("sUsername"), m_user->text());
    rows.prepare(QStringLiteral("SELECT * FROM tblAzienda WHERE ") + user.sql +
                 QStringLiteral(" ORDER BY IDAzienda"));
    for (const QVariant &value : user.values)
        rows.addBindValue(value);
    bool userFound = false;
    if (rows.exec()) {
        while (rows.next()) {
            userFound = true;
            const QString stored = rows.value(QStringLiteral("sPassword")).toString();
            if (!mdlPassword::fnVerifyPassword(m_password->text(), stored))
                continue;
            logIn(rows);
            rows.finish();
            m_throttle.fnSucceeded();
            if (mdlPassword::fnNeedsUpgrade(stored))
                upgradeStoredHash(AppState::instance().login.userId, stored, m_password->text());
            // The password is not kept anywhere once it has done its work.
            m_password->clear();
            return true;
        }
    }
    // An unknown user costs a hash too, so that the time taken does not tell which users exist.
    if (!userFound)
        mdlPassword::fnVerifyPassword(m_password->text(), mdlPassword::fnDecoyHash());
    refuse();
    return false;
}

void frmLogin::refuse()
{
    // The same words whichever of the two was wrong: the message must not tell a guesser that
    // the user exists.
    m_throttle.fnFailed();
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Accesso Negato")),
                               windowTitle());
    const int delay = m_throttle.fnDelayMs();
    if (delay <= 0)
        return;
    // Guessing again must wait: OK (and Enter with it) is off for a while.
    m_ok->setEnabled(false);
    QTimer::singleShot(delay, this, [this] { m_ok->setEnabled(true); });
}

void frmLogin::fnCallUnload()
{
    reject();
}
