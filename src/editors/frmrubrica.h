#pragma once

#include "recordeditor.h"

class ModemLine;
class QTabBar;

// The address book: the registry's persons shown like a paper phone book, one letter tab at a
// time, with the current person's contacts above the list. It never edits; the telephone, fax
// and mobile buttons dial through the modem, the mail and web buttons open their addresses.
class frmRubrica : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmRubrica(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();
    void fnInit(const QVariant &argument = QVariant()) override;

    // The tabs' captions, in their order.
    static QStringList fnTabCaptions();
    // The persons of one tab: surnames whose sort key lies in the tab's range, by surname.
    static RecordQuery fnTabQuery(int tab);
    QTabBar *tabs() const { return m_tabs; }
    ModemLine *modem() const { return m_modem; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showTab(int tab);
    void hideKey();

    QTabBar *m_tabs = nullptr;
    ModemLine *m_modem = nullptr;
};
