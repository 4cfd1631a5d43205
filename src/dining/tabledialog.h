#pragma once

#include "settings/screen.h"
#include "tablescreen.h"
#include "widgets/dialogframe.h"

#include <QDialog>

#include <functional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordSource;

// What the table dialogs share: the title band with the dialog's icon, the grid of fields, the
// button row ("?", an optional "Elimina", "OK" as the default button, "Annulla" answering Esc),
// the floor plan and table they work on, and the writing of the table's record.
class TableDialog : public QDialog, public Screen, public TableScreen
{
    Q_OBJECT

public:
    TableDialog(const QString &name, QWidget *parent,
                const QString &icon = QStringLiteral("gifAnagrafiche.gif"),
                const QString &helpPage = QStringLiteral("sala.html"));

    void setPrForm(TableHost *host) override { m_prForm = host; }
    TableHost *prForm() const override { return m_prForm; }
    void setTavolo(qint64 idTavolo) override { m_tavolo = idTavolo; }
    qint64 tavolo() const override { return m_tavolo; }

    // Closes the dialog without writing anything.
    void fnCallUnload();

protected:
    QGridLayout *fields() const { return m_fields; }
    QHBoxLayout *buttonRow() const { return m_buttonRow; }

    // A caption label ("lbl" + name) and a text box ("txt" + name) with its keystroke Tag and
    // entry limit; a locked box is grey and read-only.
    QLabel *addCaption(const QString &name);
    QLineEdit *addTextBox(const QString &name, const QString &tag, int maxLength,
                          bool locked = false);
    // Adds "Elimina" (cmdElimina) next to the help button.
    QPushButton *addDeleteButton();

    // The dialog's title and the buttons' captions, the background and the icon.
    void applyFrameTexts(const QString &title);
    void loadFrameGraphics();
    // Fixes the dialog at its natural size.
    void fitToContents();

    // Shows a field's catalogue error message and puts the cursor in the box.
    void fieldError(const QString &messageKey, const QString &context, QWidget *box);
    // "Confermi l'operazione?" titled with a button's text.
    bool confirm(const QString &buttonKey);
    // Writes a change to the table's record (and deletes its orders when asked), all in one
    // transaction. A table that no longer exists is left alone. False, after telling the user,
    // when the database refuses the change.
    bool writeTable(RecordSource &source, const std::function<void(RecordSource &)> &change,
                    bool deleteOrders = false);
    // Has the floor plan draw the table again, then closes.
    void refreshAndClose();

    virtual void onOk() = 0;

    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_help = nullptr;
    QPushButton *m_delete = nullptr;

private:
    void buildFrame(const QString &icon, const QString &helpPage);

    TableHost *m_prForm = nullptr;
    qint64 m_tavolo = 0;
    DialogFrame m_frame;
    QGridLayout *m_fields = nullptr;
    QHBoxLayout *m_buttonRow = nullptr;
};
