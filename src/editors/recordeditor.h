#pragma once

#include "settings/screen.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

class ImageButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class RecordBinder;
class RecordSource;
class RecordSourceModel;

// What an archive screen is made of: its table, its fields, its checks, its grid and its
// printout. A screen declares these once; RecordEditor does the rest.
struct EditorField
{
    enum class Check { None, Required, NumberOrEmpty };

    QString field;     // the table's field
    QString box;       // the text box's name ("txtDescrizione")
    QString labelKey;  // its label's key in the screen's language section
    QString tag;       // the keystroke filter's kind
    int maxLength = 0; // in characters; 0: the field's size in the schema (none when it has none)
    bool multiLine = false;
    bool centred = false;
    Check check = Check::None;
};

struct EditorPrintout
{
    QString reportFile; // in the REPORT folder
    QString printTable;
    QString prefix;
    QStringList slotFields; // the fields written, in slot order, for each record
    std::function<bool(bool reset, const QVariantList &values)> writer;
};

struct EditorDefinition
{
    QString screenName; // also the language section
    QString table;
    QString keyField;
    QString icon;     // of the icon folder
    QString helpPage; // of the help folder; empty: Aiuto opens nothing
    QList<EditorField> fields;
    QStringList gridFields; // with the key, in column order
    EditorPrintout printout;
};

// An archive screen over one table: a bar of twelve image buttons (Nuovo, Modifica, Annulla,
// Salva, Elimina, Stampa, Primo, Precedente, Successivo, Ultimo, Aiuto, Chiudi), the record's
// boxes bound to the table, the key with its search button, a grid of every record, the
// Ctrl+Shift shortcuts, and the editing state Operation: 0 idle, 1 adding, 2 modifying.
class RecordEditor : public QWidget, public Screen
{
    Q_OBJECT

public:
    enum OperationState { Idle = 0, Adding = 1, Modifying = 2 };

    RecordEditor(const EditorDefinition &definition, QWidget *parent);
    ~RecordEditor() override;

    // Screen
    void fnInit(const QVariant &argument = QVariant()) override;
    bool hasOperation() const override { return true; }
    int operation() const override { return m_operation; }
    void fnCancelUpdate() override;
    void fnCallFindRecord(qint64 key) override;

    int Operation() const { return m_operation; }
    void fnApplyLanguage(const QString &languageFile);
    void fnLoadGraphics(const QString &themeFolder);

    RecordSource *dcMain() const { return m_source; }
    ImageButton *button(const QString &name) const { return m_buttons.value(name); }
    QString labelText(const QString &labelKey) const { return m_labels.value(labelKey); }

    // The buttons' actions, as a left click does them.
    void onNuovo();
    void onModifica();
    void onAnnulla();
    void showWriteFailure(const QString &buttonKey);
    void onSalva();
    void onElimina();
    void onStampa(Qt::KeyboardModifiers modifiers);
    void onMove(int direction);
    void onCerca();
    void onAiuto();
    void onChiudi();

protected:
    // True when the current record may be modified and deleted (protected records may not).
    virtual bool fnCanChangeCurrent() const { return true; }
    // Trims every box, then runs the declared checks in screen order; the first failure shows
    // its message and stops.
    virtual bool fnValidate();
    void fnRefreshButtons();
    void fnLockFields();

    const EditorDefinition &definition() const { return m_definition; }
    QWidget *box(const QString &name) const { return m_boxes.value(name); }

private:
    void buildLayout();
    void buildButtonBar(class QHBoxLayout *bar);
    void buildFields(class QGridLayout *grid);
    void buildShortcuts();
    void setOperation(int operation);
    bool hasCurrent() const;
    bool confirm(const QString &buttonKey) const;
    void focusFirstField();
    void syncGridToCurrent();
    void printEveryRecord(Qt::KeyboardModifiers modifiers);
    void showMessageFor(const QString &messageKey, const QString &labelKey) const;

    EditorDefinition m_definition;
    int m_operation = Idle;
    RecordSource *m_source = nullptr;
    RecordBinder *m_binder = nullptr;
    RecordSourceModel *m_model = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QLineEdit *m_key = nullptr;
    QTableView *m_grid = nullptr;
    QHash<QString, ImageButton *> m_buttons;
    QHash<QString, QWidget *> m_boxes;       // by box name
    QHash<QString, QLabel *> m_labelWidgets; // by label key
    QHash<QString, QString> m_labels;        // label texts by key, for the messages
};
