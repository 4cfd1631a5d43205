#include "recordeditor.h"

#include "data/mdldatabase.h"
#include "data/recordbinder.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "frmcerca.h"
#include "mdlide.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/appstate.h"
#include "settings/ckeyvalidator.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "settings/titleband.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The bar, left to right.
const QStringList &barButtons()
{
    static const QStringList names = {
        QStringLiteral("Nuovo"),  QStringLiteral("Modifica"),   QStringLiteral("Annulla"),
        QStringLiteral("Salva"),  QStringLiteral("Elimina"),    QStringLiteral("Stampa"),
        QStringLiteral("Primo"),  QStringLiteral("Precedente"), QStringLiteral("Successivo"),
        QStringLiteral("Ultimo"), QStringLiteral("Aiuto"),      QStringLiteral("Chiudi")};
    return names;
}

const QString KeyButton = QStringLiteral("ID");

QString textOf(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    return QString();
}

// Writes the trimmed text back, as the user would have typed it, so the record gets it too.
void trimBox(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        const QString trimmed = line->text().trimmed();
        if (trimmed != line->text()) {
            line->setText(trimmed);
            emit line->textEdited(trimmed);
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        const QString trimmed = plain->toPlainText().trimmed();
        if (trimmed != plain->toPlainText())
            plain->setPlainText(trimmed);
    }
}

} // namespace

RecordEditor::RecordEditor(const EditorDefinition &definition, QWidget *parent)
    : QWidget(parent)
    , m_definition(definition)
    , m_source(new RecordSource(this))
    , m_binder(new RecordBinder(m_source, definition.table, this))
    , m_model(new RecordSourceModel(m_source, this))
{
    setObjectName(definition.screenName);
    buildLayout();
    buildShortcuts();
    connect(m_source, &RecordSource::currentChanged, this, [this] {
        syncGridToCurrent();
        if (m_operation == Idle)
            fnRefreshButtons();
    });
}

RecordEditor::~RecordEditor() = default;

void RecordEditor::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);

    auto *band = new TitleBand(this, TitleBand::Kind::Screen);
    m_icon = band->icon();
    m_title = band->title();
    outer->addWidget(band);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    buildButtonBar(bar);
    outer->addLayout(bar);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    buildFields(fields);
    outer->addLayout(fields);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);

    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdMain"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_model->setColumns(m_definition.gridFields, {});
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && m_operation == Idle &&
                    current.row() != m_source->position())
                    m_source->moveTo(current.row());
            });
    outer->addWidget(m_grid, 1);
}

void RecordEditor::buildButtonBar(QHBoxLayout *bar)
{
    for (const QString &name : barButtons()) {
        auto *button = new ImageButton(name, this);
        m_buttons.insert(name, button);
        bar->addWidget(button);
        if (name == QLatin1String("Stampa"))
            bar->addSpacing(16);
    }
    bar->addStretch();
    connect(m_buttons.value(QStringLiteral("Nuovo")), &ImageButton::clicked, this,
            &RecordEditor::onNuovo);
    connect(m_buttons.value(QStringLiteral("Modifica")), &ImageButton::clicked, this,
            &RecordEditor::onModifica);
    connect(m_buttons.value(QStringLiteral("Annulla")), &ImageButton::clicked, this,
            &RecordEditor::onAnnulla);
    connect(m_buttons.value(QStringLiteral("Salva")), &ImageButton::clicked, this,
            &RecordEditor::onSalva);
    connect(m_buttons.value(QStringLiteral("Elimina")), &ImageButton::clicked, this,
            &RecordEditor::onElimina);
    connect(m_buttons.value(QStringLiteral("Stampa")), &ImageButton::clicked, this,
            [this] { onStampa(QGuiApplication::queryKeyboardModifiers()); });
    connect(m_buttons.value(QStringLiteral("Primo")), &ImageButton::clicked, this,
            [this] { onMove(-2); });
    connect(m_buttons.value(QStringLiteral("Precedente")), &ImageButton::clicked, this,
            [this] { onMove(-1); });
    connect(m_buttons.value(QStringLiteral("Successivo")), &ImageButton::clicked, this,
            [this] { onMove(1); });
    connect(m_buttons.value(QStringLiteral("Ultimo")), &ImageButton::clicked, this,
            [this] { onMove(2); });
    connect(m_buttons.value(QStringLiteral("Aiuto")), &ImageButton::clicked, this,
            &RecordEditor::onAiuto);
    connect(m_buttons.value(QStringLiteral("Chiudi")), &ImageButton::clicked, this,
            &RecordEditor::onChiudi);
}

void RecordEditor::buildFields(QGridLayout *grid)
{
    int row = 0;
    const auto addLabel = [&](const QString &labelKey) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl") + QString(labelKey).remove(QLatin1Char(' ')));
        m_labelWidgets.insert(labelKey, label);
        grid->addWidget(label, row, 0, Qt::AlignRight | Qt::AlignTop);
        return label;
    };

    // The key: read-only, grey, centred, with its search button.
    addLabel(QStringLiteral("Codice"));
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("txtID"));
    m_key->setReadOnly(true);
    m_key->setAlignment(Qt::AlignCenter);
    m_key->setMaximumWidth(90);
    m_key->setProperty(cKeyValidator::TagProperty, QStringLiteral("Locked"));
    m_key->setStyleSheet(QStringLiteral("QLineEdit { background: #e4ddd2; color: #342e2b; }"));
    m_binder->bind(m_key, m_definition.keyField);
    auto *keyRow = new QHBoxLayout;
    keyRow->addWidget(m_key);
    auto *search = new ImageButton(KeyButton, this, QStringLiteral("Combo"));
    m_buttons.insert(KeyButton, search);
    connect(search, &ImageButton::clicked, this, &RecordEditor::onCerca);
    keyRow->addWidget(search);
    keyRow->addStretch();
    grid->addLayout(keyRow, row++, 1);

    for (const EditorField &field : std::as_const(m_definition.fields)) {
        QLabel *label = addLabel(field.labelKey);
        QWidget *box = nullptr;
        if (field.multiLine) {
            auto *notes = new QPlainTextEdit(this);
            notes->setFixedHeight(70);
            TextLimit::fnApply(notes, field.maxLength);
            m_binder->bind(notes, field.field);
            box = notes;
        } else {
            auto *line = new QLineEdit(this);
            TextLimit::fnApply(line, field.maxLength);
            if (field.centred) {
                line->setAlignment(Qt::AlignCenter);
                line->setMaximumWidth(90);
            } else {
                line->setMaximumWidth(420);
            }
            m_binder->bind(line, field.field);
            box = line;
        }
        box->setObjectName(field.box);
        box->setProperty(cKeyValidator::TagProperty, field.tag);
        label->setBuddy(box);
        m_boxes.insert(field.box, box);
        grid->addWidget(box, row++, 1);
    }
    grid->setColumnStretch(1, 1);
}

void RecordEditor::buildShortcuts()
{
    // Ctrl+Shift with a letter or a digit of the main row acts as a left click on the button,
    // when the button is enabled; with Alt held too nothing happens.
    const QList<QPair<const char *, QString>> keys = {
        {"Ctrl+Shift+N", QStringLiteral("Nuovo")},
        {"Ctrl+Shift+M", QStringLiteral("Modifica")},
        {"Ctrl+Shift+A", QStringLiteral("Annulla")},
        {"Ctrl+Shift+S", QStringLiteral("Salva")},
        {"Ctrl+Shift+E", QStringLiteral("Elimina")},
        {"Ctrl+Shift+P", QStringLiteral("Stampa")},
        {"Ctrl+Shift+7", QStringLiteral("Primo")},
        {"Ctrl+Shift+8", QStringLiteral("Precedente")},
        {"Ctrl+Shift+9", QStringLiteral("Successivo")},
        {"Ctrl+Shift+0", QStringLiteral("Ultimo")},
        {"Ctrl+Shift+C", QStringLiteral("Chiudi")}};
    for (const auto &[sequence, name] : keys) {
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(sequence)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, name = name] {
            ImageButton *target = m_buttons.value(name);
            if (!target || !target->isButtonEnabled())
                return;
            if (name == QLatin1String("Stampa"))
                onStampa(Qt::NoModifier); // the shortcut prints: it is a plain click
            else
                emit target->clicked();
        });
    }
}

void RecordEditor::fnInit(const QVariant &)
{
    m_operation = Idle;
    const AppState &state = AppState::instance();
    fnApplyLanguage(state.languageFile);
    fnLoadGraphics(state.themePath);
    mdlGraphic::fnSetPointers(this);
    mdlDatabase::fnOpenRecordSource(*m_source, m_definition.table, QString());
    fnRefreshButtons();
    fnLockFields();
}

void RecordEditor::fnApplyLanguage(const QString &languageFile)
{
    const ScreenTexts texts(m_definition.screenName, languageFile);
    setWindowTitle(texts.title());
    m_title->setText(texts.title());
    for (auto it = m_labelWidgets.cbegin(); it != m_labelWidgets.cend(); ++it) {
        const QString text = texts.text(it.key());
        m_labels.insert(it.key(), text);
        it.value()->setText(text);
    }
    for (const QString &name : barButtons())
        m_buttons.value(name)->setToolTip(mdlLanguage::fnButton(name));
    m_buttons.value(KeyButton)->setToolTip(
        mdlLanguage::fnButton(QStringLiteral("Esegui")) + QStringLiteral(" [") +
        m_labels.value(QStringLiteral("Codice")) + QLatin1Char(']'));
    // The grid's columns carry the labels of their fields.
    QStringList headings;
    for (const QString &field : std::as_const(m_definition.gridFields)) {
        QString heading = m_labels.value(QStringLiteral("Codice"));
        for (const EditorField &declared : std::as_const(m_definition.fields)) {
            if (declared.field == field)
                heading = m_labels.value(declared.labelKey);
        }
        headings << heading;
    }
    m_model->setColumns(m_definition.gridFields, headings);
    // The description takes the room; the other columns fit their contents.
    QHeaderView *header = m_grid->horizontalHeader();
    header->setStretchLastSection(false);
    for (int column = 0; column < m_definition.gridFields.size(); ++column)
        header->setSectionResizeMode(column, column == 1 ? QHeaderView::Stretch
                                                         : QHeaderView::ResizeToContents);
}

void RecordEditor::fnLoadGraphics(const QString &themeFolder)
{
    mdlGraphic::fnLoadPicture(this, themeFolder + QStringLiteral("jpgChild.jpg"));
    mdlGraphic::fnLoadPicture(m_icon, mdlGraphic::fnIconFile(m_definition.icon));
    m_buttons.value(QStringLiteral("Aiuto"))->setButtonEnabled(true);
}

bool RecordEditor::hasCurrent() const
{
    return !m_key->text().isEmpty() && m_source->hasCurrent();
}

void RecordEditor::fnRefreshButtons()
{
    const bool idle = m_operation == Idle;
    const bool current = idle && hasCurrent();
    const bool changeable = current && fnCanChangeCurrent();
    const auto set = [this](const QString &name, bool enabled) {
        m_buttons.value(name)->setButtonEnabled(enabled);
    };
    set(QStringLiteral("Nuovo"), idle);
    set(QStringLiteral("Modifica"), changeable);
    set(QStringLiteral("Elimina"), changeable);
    for (const QString &name :
         {QStringLiteral("Stampa"), QStringLiteral("Primo"), QStringLiteral("Precedente"),
          QStringLiteral("Successivo"), QStringLiteral("Ultimo"), KeyButton})
        set(name, current);
    set(QStringLiteral("Annulla"), !idle);
    set(QStringLiteral("Salva"), !idle);
    set(QStringLiteral("Chiudi"), idle);
}

void RecordEditor::fnLockFields()
{
    const bool locked = m_operation == Idle;
    for (QWidget *box : std::as_const(m_boxes)) {
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setReadOnly(locked);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
            plain->setReadOnly(locked);
    }
    m_grid->setEnabled(locked);
}

void RecordEditor::setOperation(int operation)
{
    m_operation = operation;
    fnRefreshButtons();
    fnLockFields();
}

bool RecordEditor::confirm(const QString &buttonKey) const
{
    return mdlLanguage::fnConfirm(QStringLiteral("Confermi"), mdlLanguage::fnButton(buttonKey)) ==
           mdlLanguage::Answer::Yes;
}

void RecordEditor::focusFirstField()
{
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        if (QWidget *first = m_boxes.value(field.box)) {
            if (!first->hasFocus())
                first->setFocus();
            return;
        }
    }
}

void RecordEditor::syncGridToCurrent()
{
    const int row = m_source->hasCurrent() ? m_source->position() : -1;
    if (row < 0) {
        m_grid->clearSelection();
        return;
    }
    if (m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void RecordEditor::onNuovo()
{
    setOperation(Adding);
    m_source->addNew();
    focusFirstField();
}

void RecordEditor::onModifica()
{
    if (!hasCurrent() || !fnCanChangeCurrent())
        return;
    setOperation(Modifying);
    m_source->edit();
    focusFirstField();
}

void RecordEditor::onAnnulla()
{
    if (!confirm(QStringLiteral("Annulla")))
        return;
    m_source->cancelUpdate();
    setOperation(Idle);
}

void RecordEditor::showMessageFor(const QString &messageKey, const QString &labelKey) const
{
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(messageKey), m_labels.value(labelKey));
}

bool RecordEditor::fnValidate()
{
    for (QWidget *box : std::as_const(m_boxes))
        trimBox(box);
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        const QString text = textOf(m_boxes.value(field.box));
        switch (field.check) {
        case EditorField::Check::Required:
            if (text.isEmpty()) {
                showMessageFor(QStringLiteral("Campo Omesso"), field.labelKey);
                m_boxes.value(field.box)->setFocus();
                return false;
            }
            break;
        case EditorField::Check::NumberOrEmpty:
            if (!text.isEmpty() && !mdlNumber::fnIsNumeric(text)) {
                showMessageFor(QStringLiteral("Formato Dati"), field.labelKey);
                m_boxes.value(field.box)->setFocus();
                return false;
            }
            break;
        case EditorField::Check::None:
            break;
        }
    }
    return true;
}

void RecordEditor::showWriteFailure(const QString &buttonKey)
{
    // Someone else changed the record, or holds the database: say which, rather than a bare
    // failure, so that the user knows what to do.
    QString reason;
    if (m_source->conflict() == RecordSource::Conflict::Changed)
        reason = QStringLiteral("Modificato");
    else if (m_source->conflict() == RecordSource::Conflict::Deleted)
        reason = QStringLiteral("Eliminato");
    else if (m_source->lastErrorBusy())
        reason = QStringLiteral("Occupato");
    if (reason.isEmpty()) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                                   mdlLanguage::fnButton(buttonKey));
        return;
    }
    MessagePresenter::current().present(
        MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
        mdlLanguage::fnButton(buttonKey), ScreenTexts(QStringLiteral("mdlDatabase")).text(reason));
}

void RecordEditor::onSalva()
{
    if (m_operation == Idle || !fnValidate() || !confirm(QStringLiteral("Salva")))
        return;
    const qint64 key = m_operation == Adding ? mdlDatabase::fnGetFreeID(m_definition.table)
                                             : m_key->text().toLongLong();
    if (key <= 0 || !m_source->setValue(m_definition.keyField, key) || !m_source->update()) {
        // Nothing was written: the edit stays open with what was typed.
        showWriteFailure(QStringLiteral("Salva"));
        return;
    }
    m_source->refresh();
    m_operation = Idle;
    mdlDatabase::fnFindRecord(*m_source, m_definition.keyField, key);
    fnRefreshButtons();
    fnLockFields();
}

void RecordEditor::onElimina()
{
    if (!hasCurrent() || !fnCanChangeCurrent() || !confirm(QStringLiteral("Elimina")))
        return;
    if (!m_source->deleteCurrent()) {
        showWriteFailure(QStringLiteral("Elimina"));
        return;
    }
    m_source->refresh();
    fnRefreshButtons();
}

void RecordEditor::onStampa(Qt::KeyboardModifiers modifiers)
{
    if (m_operation == Idle && hasCurrent())
        printEveryRecord(modifiers);
}

void RecordEditor::printEveryRecord(Qt::KeyboardModifiers modifiers)
{
    const EditorPrintout &printout = m_definition.printout;
    if (printout.reportFile.isEmpty() || !printout.writer)
        return;
    const QVariant shown = m_source->value(m_definition.keyField);
    // The company header, then every record of the table, the first emptying the print table.
    mdlPrint::fnStoreAzienda(true);
    for (int row = 0; row < m_source->recordCount(); ++row) {
        QVariantList values;
        for (const QString &field : std::as_const(printout.slotFields))
            values << m_source->valueAt(row, m_source->fieldIndex(field));
        printout.writer(row == 0, values);
    }
    fnCallFindRecord(shown.toLongLong());

    mdlReport::Printout report;
    report.reportFile = printout.reportFile;
    report.listTable = printout.printTable;
    report.listPrefix = printout.prefix;
    report.linesAsFields = false;
    report.title = windowTitle();
    mdlReport::fnRunPrintout(report, this, modifiers);
}

void RecordEditor::onMove(int direction)
{
    mdlDatabase::fnMoveRecord(*m_source, direction);
    fnRefreshButtons();
}

void RecordEditor::onCerca()
{
    // The search dialog looks the key up and calls fnCallFindRecord back with it.
    mdlIDE::fnShowForm(QStringLiteral("frmCerca"), mdlIDE::ModeModal, [this](QWidget *parent) {
        auto *search = new frmCerca(parent);
        search->SourceForm = this;
        search->SearchTable = m_definition.table;
        search->SearchField = m_definition.keyField;
        search->MainField = m_definition.keyField;
        search->ValType = frmCerca::ValWholeNumber;
        return search;
    });
}

void RecordEditor::onAiuto()
{
    if (m_definition.helpPage.isEmpty())
        return;
    mdlAPI::fnShellOpen(
        this, AppState::instance().languageFolder + QStringLiteral("HELP/") + m_definition.helpPage,
        QString());
}

void RecordEditor::onChiudi()
{
    if (m_operation == Idle)
        mdlIDE::fnUnloadForm(this);
}

void RecordEditor::fnCallFindRecord(qint64 key)
{
    if (m_operation != Idle) {
        if (!confirm(QStringLiteral("Annulla")))
            return;
        m_source->cancelUpdate();
        setOperation(Idle);
    }
    mdlDatabase::fnFindRecord(*m_source, m_definition.keyField, key);
    fnRefreshButtons();
}

void RecordEditor::fnCancelUpdate()
{
    m_source->cancelUpdate();
    m_source->refresh();
}
