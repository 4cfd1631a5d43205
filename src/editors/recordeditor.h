#pragma once

#include "editordefinition.h"
#include "settings/screen.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

#include <functional>

class ImageButton;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableView;
class QVBoxLayout;
class RecordBinder;
class RecordSource;
class RecordSourceModel;

// An archive screen over one table: a bar of twelve image buttons (Nuovo, Modifica, Annulla,
// Salva, Elimina, Stampa, Primo, Precedente, Successivo, Ultimo, Aiuto, Chiudi), the record's
// boxes bound to the table, the key with its search button, a grid of every record, the
// Ctrl+Shift shortcuts, and the editing state Operation: 0 idle, 1 adding, 2 modifying.
class RecordEditor : public QWidget, public Screen
{
    Q_OBJECT

public:
    // The grid's rows, and how many of them stay in sight below a card however long.
    static constexpr int GridRowHeight = 22;
    static constexpr int MinimumGridRows = 10;

    RecordEditor(const EditorDefinition &definition, QWidget *parent);
    ~RecordEditor() override;

    // Screen
    void fnInit(const QVariant &argument = QVariant()) override;
    bool hasOperation() const override { return true; }
    EditState editState() const override { return m_operation; }
    void fnCancelUpdate() override;
    void fnCallFindRecord(qint64 key) override;

    EditState Operation() const { return m_operation; }
    void fnApplyLanguage(const QString &languageFile);
    void fnLoadGraphics(const QString &themeFolder);

    RecordSource *dcMain() const { return m_source; }
    // Shows another selection of records (a filter), keeping the screen's order when the query
    // has none; the first record becomes current.
    void fnApplyQuery(const RecordQuery &query);
    // Writes a value into the record being edited and shows it in its box (a lookup, a check
    // box or a plain text; a date is written but its box keeps what it showed).
    void fnSetValue(const QString &field, const QVariant &value);
    // Prints a printout of the screen's: the declared one, or another (a list beside a card).
    void fnPrint(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers);
    // Opens an address typed by the user: prefix (a scheme with its colon, "mailto:" or
    // "http://") is put in front unless the text names a scheme; only web and mail addresses
    // are opened. False when refused.
    static bool fnOpenLink(QWidget *owner, const QString &text, const QString &prefix);
    // The box of a declared field, by its name.
    QWidget *box(const QString &name) const { return m_boxes.value(name); }
    ImageButton *button(const QString &name) const { return m_buttons.value(name); }
    // The text of a box's label, as the screen shows it.
    QString labelText(const QString &labelKey) const;

    // The buttons' actions, as a left click does them. A screen that keeps more than the record
    // (a list of recipients) follows Nuovo and Annulla.
    virtual void onNuovo();
    void onModifica();
    virtual void onAnnulla();
    void showWriteFailure(const QString &buttonKey);
    void onSalva();
    void onElimina();
    void onStampa(Qt::KeyboardModifiers modifiers);
    void onMove(int direction);
    void onCerca();
    // A declared search: the search dialog on that field, calling fnCallFindRecord back.
    void onSearch(const EditorSearch &search);
    void onAiuto();
    void onChiudi();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // True when the current record may be modified and deleted (protected records may not).
    virtual bool fnCanChangeCurrent() const { return true; }
    // Trims every box, then runs the declared checks in screen order; the first failure shows
    // its message and stops.
    virtual bool fnValidate();
    // Screens with buttons of their own set them after the shared ones.
    virtual void fnRefreshButtons();
    void fnLockFields();
    // Leaves the edit without asking, dropping what was typed.
    void fnDropEdit();

    const EditorDefinition &definition() const { return m_definition; }

    // From now on a committed change to one of these tables (the screen's own, a table its
    // rows are computed from) reads the rows again, keeping the current record and the grid's
    // scroll position. A record being edited is left alone; the rows are read once the edit
    // ends.
    void fnFollowChanges(const QStringList &tables);
    // Reads the rows again in place, as a change made elsewhere asks.
    void fnReloadKeepingPlace();
    // After the rows were read again: screens that show more than the rows follow it.
    virtual void fnAfterReload() {}

private:
    void buildLayout();
    void buildButtonBar(class QHBoxLayout *bar);
    void buildFields(class QGridLayout *grid);
    QWidget *buildField(const EditorField &field);
    QWidget *withButton(QWidget *box, ImageButton *button);
    // Shift+Enter in the box does what its button does.
    void onShiftEnter(QWidget *box, const std::function<void()> &run);
    void buildLookup(QComboBox *combo, const EditorField &field);
    void buildFilter(class QVBoxLayout *outer);
    void buildGrid();
    // The card above the grid, each as tall as it asks; or the card scrolling in the upper part
    // of a splitter whose lower part keeps the grid's rows (EditorDefinition::cardScrolls).
    void layOutCardAndGrid(QVBoxLayout *outer, QGridLayout *fields);
    void layOutCardOverGrid(QVBoxLayout *outer, QGridLayout *fields);
    void applyFilter();
    void showBox(const EditorField &field);
    void showComputedAndLookups();
    void buildActions(class QHBoxLayout *bar);
    void buildSearchButton(const EditorSearch &search, QWidget *besideBox);
    bool actionEnabled(const EditorAction &action) const;
    bool checkField(const EditorField &field);
    bool checkNumber(const EditorField &field, const QString &text);
    void printCurrentRecord(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers);
    void runPrintout(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers);
    void buildShortcuts();
    void setOperation(EditState operation);
    bool hasCurrent() const;
    bool confirm(const QString &buttonKey) const;
    void focusFirstField();
    void syncGridToCurrent();
    void printEveryRecord(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers);
    void showMessageFor(const QString &messageKey, const QString &labelKey) const;

    EditorDefinition m_definition;
    EditState m_operation = EditState::Idle;
    RecordSource *m_source = nullptr;
    RecordBinder *m_binder = nullptr;
    RecordSourceModel *m_model = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_icon = nullptr;
    QLineEdit *m_key = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_filter = nullptr;
    QHash<QString, ImageButton *> m_buttons;
    QHash<QString, QWidget *> m_boxes;                    // by box name
    QHash<QString, QLabel *> m_labelWidgets;              // by label key
    QHash<QString, QString> m_labels;                     // label texts by key, for the messages
    QHash<QString, EditorSearch> m_searchButtons;         // the declared searches, by button name
    QHash<QString, QString> m_linkButtons;                // link buttons' boxes, by button name
    QStringList m_editButtons;                            // buttons beside boxes, for editing
    QHash<QObject *, std::function<void()>> m_shiftEnter; // what Shift+Enter does, by box
    QStringList m_followedTables;    // the tables whose committed changes are read again
    bool m_changedMeanwhile = false; // a followed change arrived while a record was edited
};
