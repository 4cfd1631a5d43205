#pragma once

#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class RecordSource;
struct RecordQuery;

// The search dialog: asks for one value, looks it up in one field of one table and hands the
// key of the first record found to the screen that opened it (fnCallFindRecord). The caller
// sets the properties below before fnInit.
class frmCerca : public QDialog, public Screen
{
    Q_OBJECT

public:
    // Kinds of value searched for (ValType).
    static constexpr int ValWholeNumber = 3; // exact comparison with the leading number typed
    static constexpr int ValText = 8;        // the field begins with the text, in any case

    explicit frmCerca(QWidget *parent = nullptr);

    // Properties set by the caller.
    Screen *SourceForm = nullptr; // called back with the key found
    QString SearchTable;          // the table searched
    QString SearchField;          // the field compared with the value typed
    QString MainField;            // the field handed back: the key of the caller's table
    int ValType = ValText;

    void fnInit(const QVariant &argument = QVariant()) override;
    void fnCallUnload();

    RecordSource *dcMain() const { return m_source; }

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void onOk();
    // The SQL and its bound value for the value typed; false (with the message shown) when
    // the value may not be searched for.
    bool fnPrepareSearch(RecordQuery *query);

    RecordSource *m_source = nullptr;
    DialogFrame m_frame;
    QLabel *m_label = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
};
