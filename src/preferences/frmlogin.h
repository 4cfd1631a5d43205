#pragma once

#include "loginthrottle.h"
#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: a user name and a password that must match a row of the company table.
// The first row may log in by itself (bAutoLogin), and then the dialog never shows.
class frmLogin : public QDialog, public Screen
{
    Q_OBJECT

public:
    explicit frmLogin(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;
    // Logs in as the first row when it asks for it; true when it did.
    bool fnAutoLogin();
    void fnCallUnload();

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void onOk();
    bool fnCheckLogin();
    void refuse();
    void openHelp();

    DialogFrame m_frame;
    QLabel *m_userLabel = nullptr;
    QLabel *m_passwordLabel = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    LoginThrottle m_throttle;
};
