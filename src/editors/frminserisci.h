#pragma once

#include "settings/screen.h"
#include "widgets/dialogframe.h"

#include <QDialog>
#include <QString>

class LookupModel;
class QComboBox;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class RecordSource;

// The multiple-selection dialog: lists the records of one table (A), optionally narrowed to
// those referring to one record of a second table (B), lets the user tick several and hands
// each ticked key to the screen that opened it (fnAddItem), after emptying the caller's list of
// what was chosen before. The caller sets the properties below before fnInit. The list reads
// only the records it shows (every person of the registry opens at once) and keeps the ticks
// by key; typing letters in it jumps to the first record beginning with them.
class frmInserisci : public QDialog, public Screen
{
    Q_OBJECT

public:
    explicit frmInserisci(QWidget *parent = nullptr);

    // Properties set by the caller.
    Screen *prForm = nullptr;    // called back once per ticked record
    QWidget *prCmbLst = nullptr; // the caller's combo or list box of what is chosen
    QString prTblAName;          // the table to choose from
    QString prTblAIndex;         // its key
    QString prTblAFieldA;        // the fields shown for each record (B may be empty)
    QString prTblAFieldB;
    QString prTblBName;   // the narrowing table
    QString prTblBIndex;  // its key, also table A's field that refers to it
    QString prTblBFieldA; // the field shown for each narrowing record
    QString prTblBFieldB; // not used

    void fnInit(const QVariant &argument = QVariant()) override;
    void fnCallUnload();

    // Lists the records of table A under the narrowing chosen. The first time the records of
    // the caller's list are ticked; afterwards the ticks the user left.
    void fnNarrow();
    // Ticks every listed record (a click on lblSelezione).
    void fnSelectAll();

    RecordSource *dcTableB() const { return m_tableB; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void tickChosenRecords();
    void toggle(const QModelIndex &index);
    void onOk();

    RecordSource *m_tableB = nullptr;
    LookupModel *m_records = nullptr; // table A's records with their ticks
    DialogFrame m_frame;
    QListView *m_list = nullptr;
    QComboBox *m_selection = nullptr;
    QLabel *m_selectAll = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    bool m_tickedKnown = false; // false until the caller's chosen records were ticked
};
