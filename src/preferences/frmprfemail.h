#pragma once

#include "preferencedialog.h"

// The mail settings: the sender's name and address, the server ("host" or "host:port") and,
// when the server asks for one, the user name. The password goes to the system keyring, never
// into the settings file; without a keyring it is not kept and the user is told. Saved settings
// are in use at once.
class frmPrfEMail : public PreferenceDialog
{
    Q_OBJECT

public:
    enum RowIndex { Header, Address, Server, User, Password };

    explicit frmPrfEMail(QWidget *parent = nullptr);

protected:
    QList<Row> fnRows() override;
    bool fnValidate() override;
    bool fnWrite() override;
    // The e-mailer reads the settings again at once: no restart.
    bool fnNeedsRestart() const override { return false; }
};
