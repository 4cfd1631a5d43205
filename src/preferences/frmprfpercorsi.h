#pragma once

#include "preferencedialog.h"

// The paths: the main database and the report file of each fiscal document type. The database
// is written as its folder under "Database", the key the start-up reads. The database server
// and its password, which goes to the keyring (or libpq's password file), never to the file.
class frmPrfPercorsi : public PreferenceDialog
{
    Q_OBJECT

public:
    explicit frmPrfPercorsi(QWidget *parent = nullptr);

protected:
    QList<Row> fnRows() override;
    bool fnValidate() override;
    bool fnWrite() override;

private:
    // The report file a type's row shows: the stored one, or else the one printing uses.
    static QString reportShown(const QString &description);
    void keepServerPassword();

    QStringList m_documentTypes; // the keys of rows 1 to 6, by IDTipoDocumento
};
