#pragma once

#include "settings/screen.h"

#include <QDialog>
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the preference dialogs share: a fixed dialog with a grey title band, one box per
// setting (a file-choice button beside the paths), OK and Annulla. Nothing is written before
// OK; OK trims every box, refuses a value longer than the settings file keeps, runs the
// dialog's own checks, asks Confermi and writes every setting in one write of the file.
class PreferenceDialog : public QDialog, public Screen
{
    Q_OBJECT

public:
    // One setting as the dialog shows it.
    struct Row
    {
        QString label = {};      // the text beside the box, which names it in messages
        QString box = {};        // the box's name ("txtPercorso0")
        QString value = {};      // what the box shows at first
        QString fileFilter = {}; // the file choice's filter ("Label (*.db)|*.db"); empty: no button
        QString tag = {};        // the keystroke filter's kind
        int maxLength = 0;       // 0: as long as the settings file keeps
        bool password = false;
        // When set, the label shows in a read-only box of this name instead of as plain text
        // (a value the dialog names but does not edit).
        QString labelBox = {};
    };

    PreferenceDialog(const QString &section, const QString &icon, QWidget *parent);

    void fnInit(const QVariant &argument = QVariant()) override;
    void fnCallUnload();
    // The box of row index.
    QLineEdit *box(int index) const { return m_boxes.value(index); }
    // OK, as a click does it.
    void onOk();

protected:
    virtual QList<Row> fnRows() = 0;
    // Checks after the common ones; false stops the save (the check shows its message).
    virtual bool fnValidate() { return true; }
    // Writes the settings, all of them or none; false when they could not be written (the
    // dialog then says so and stays open with what was typed).
    virtual bool fnWrite() = 0;
    // Tells the user that fnWrite failed: the settings file could not be written.
    virtual void fnShowWriteFailure() const;
    // False when what was written takes effect at once (no restart message).
    virtual bool fnNeedsRestart() const { return true; }
    // The headings over the column of labels and the column of boxes; none when empty.
    virtual QStringList fnHeadings() const { return {}; }
    // The dialog's own help page (language folder), opened by Aiuto; empty: Aiuto is hidden.
    virtual QString fnHelpPage() const { return {}; }
    QString text(const QString &key) const;
    QString label(int index) const { return m_rows.value(index).label; }
    // The message box of a failed check on a row.
    void refuse(int index, const QString &message) const;

private:
    void buildRows();
    void chooseFile(int index);

    QString m_section;
    QString m_icon;
    QList<Row> m_rows;
    QList<QLineEdit *> m_boxes;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_title = nullptr;
    QGridLayout *m_grid = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
