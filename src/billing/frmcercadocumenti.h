#pragma once

#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>

class DocumentListModel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
struct RecordQuery;

// Finds fiscal documents by type, number and year and hands the one chosen to the screen that
// opened the dialog (its fnCallFindRecord). The caller sets SourceForm before fnInit. The list
// shows the newest documents first: by date, then number, descending; it is read a page at a
// time as it is scrolled, so that even every document of many years lists at once.
class frmCercaDocumenti : public QDialog, public Screen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmCercaDocumenti");

    explicit frmCercaDocumenti(QWidget *parent = nullptr);

    // Called back with the key of the document chosen.
    Screen *SourceForm = nullptr;

    void fnInit(const QVariant &argument = QVariant()) override;
    void fnCallUnload();

    // "Cerca": lists the documents of the fields filled; every document when none is.
    void fnSearch();
    // "Apri": hands the selected document to SourceForm and closes; nothing without one.
    void fnOpen();

    // The documents of a type (0: any), a number and a year as typed (empty: any), newest
    // first. The year is the calendar year of the number typed: "03" is the year 3.
    static RecordQuery fnQuery(qint64 documentType, const QString &number, const QString &year);

    DocumentListModel *results() const { return m_model; }

private:
    void buildLayout();
    void applyLanguage();
    void fillTypes();
    void refreshOpen();

    DocumentListModel *m_model = nullptr;
    DialogFrame m_frame;
    QLabel *lblTipoDocumento = nullptr;
    QLabel *lblNumero = nullptr;
    QLabel *lblAnno = nullptr;
    QComboBox *cmbTipoDocumento = nullptr;
    QLineEdit *txtNumero = nullptr;
    QLineEdit *txtAnno = nullptr;
    QTreeView *lvwMain = nullptr;
    QPushButton *cmdCerca = nullptr;
    QPushButton *cmdApri = nullptr;
    QPushButton *cmdAnnulla = nullptr;
};
