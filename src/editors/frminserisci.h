#pragma once

#include "settings/screen.h"

#include <QDialog>
#include <QSet>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class RecordSource;

// The multiple-selection dialog: lists the records of one table (A), optionally narrowed to
// those referring to one record of a second table (B), lets the user tick several and hands
// each ticked key to the screen that opened it (fnAddItem), after emptying the caller's list of
// what was chosen before. The caller sets the properties below before fnInit.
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

    RecordSource *dcMain() const { return m_source; }
    RecordSource *dcTableB() const { return m_tableB; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void tickChosenRecords();
    void syncTicksToSelection();
    void setTicked(QListWidgetItem *item, bool ticked);
    void toggle(QListWidgetItem *item);
    static qint64 keyOf(const QListWidgetItem *item);
    void onOk();

    RecordSource *m_source = nullptr;
    RecordSource *m_tableB = nullptr;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QListWidget *m_list = nullptr;
    QComboBox *m_selection = nullptr;
    QLabel *m_selectAll = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QSet<qint64> m_ticked;      // keys ticked, listed or not
    bool m_tickedKnown = false; // false until the caller's chosen records were ticked
};
