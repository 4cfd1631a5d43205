/*
 * Builds and runs a record screen from one EditorDefinition: a title band, a button bar, a card of
 * labelled boxes in two column pairs, an optional filter list and a grid. One RecordSource holds
 * the rows and the current record. RecordBinder keeps the bound boxes and the record in step,
 * showBox paints the lookup, computed and picture boxes, and RecordSourceModel feeds the grid from
 * the same source. m_operation is Idle, Adding or Modifying; fnRefreshButtons and fnLockFields
 * derive every button's and box's state from it, and setOperation changes it and runs both. fnInit
 * must follow the constructor, and Salva and Elimina each run in one transaction with the
 * definition's steps hooked in.
 */
#include "recordeditor.h"

#include "data/changenotifier.h"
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
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "settings/titleband.h"
#include "widgets/lookupcombobox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The bar, left to right.
const QStringList &barButtons()
{
    // buildButtonBar makes a button for each of these names, so later lookups of them in m_buttons
    // always find one.
    static const QStringList names = {
        QStringLiteral("Nuovo"),  QStringLiteral("Modifica"),   QStringLiteral("Annulla"),
        QStringLiteral("Salva"),  QStringLiteral("Elimina"),    QStringLiteral("Stampa"),
        QStringLiteral("Primo"),  QStringLiteral("Precedente"), QStringLiteral("Successivo"),
        QStringLiteral("Ultimo"), QStringLiteral("Aiuto"),      QStringLiteral("Chiudi")};
    return names;
}

// The search button beside the key. Its name is also its key in m_buttons, and its tooltip
// combines "Esegui" with the "Codice" label.
const QString KeyButton = QStringLiteral("ID");

// Check boxes, pictures and any other widget read as empty text, and checkField then treats them
// as left blank.
QString textOf(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->text();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(box))
        return plain->toPlainText();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    return QString();
}

// The keystroke filter of a kind of box, unless the screen names another.
QString tagOf(const EditorField &field)
{
    // A tag named by the screen wins over the kind's default, so a Text field tagged "Integer" is
    // filtered as a whole number.
    if (!field.tag.isEmpty())
        return field.tag;
    switch (field.kind) {
    case EditorField::Kind::Number:
        return QStringLiteral("Integer");
    case EditorField::Kind::Money:
        return QStringLiteral("Currency");
    case EditorField::Kind::Date:
        return QStringLiteral("Date");
    case EditorField::Kind::Computed:
        return QStringLiteral("Locked");
    default:
        return QStringLiteral("Standard");
    }
}

// A button of the bar that this screen offers at all (hidden otherwise).
bool offered(const EditorButtons &buttons, const QString &name)
{
    static const QStringList editing = {QStringLiteral("Nuovo"), QStringLiteral("Modifica"),
                                        QStringLiteral("Annulla"), QStringLiteral("Salva"),
                                        QStringLiteral("Elimina")};
    // Without edits, the five editing buttons are hidden whatever else is offered; Stampa is
    // hidden only when prints is off.
    if (!buttons.edits && editing.contains(name))
        return false;
    return buttons.prints || name != QLatin1String("Stampa");
}

// Writes the trimmed text back, as the user would have typed it, so the record gets it too.
void trimBox(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        const QString trimmed = line->text().trimmed();
        if (trimmed != line->text()) {
            line->setText(trimmed);
            // setText alone raises only textChanged; textEdited has to be emitted by hand.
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
    // Each change of current record repaints the boxes the binder does not show and makes the grid
    // follow. The buttons are refreshed here only when idle, because during an edit setOperation
    // has set them.
    connect(m_source, &RecordSource::currentChanged, this, [this] {
        showComputedAndLookups();
        syncGridToCurrent();
        if (m_operation == EditState::Idle)
            fnRefreshButtons();
    });
}

RecordEditor::~RecordEditor() = default;

void RecordEditor::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);

    auto *band = new TitleBand(this, TitleBand::Kind::Screen);
    // Kept for fnLoadGraphics (the icon) and fnApplyLanguage (the title).
    m_icon = band->icon();
    m_title = band->title();
    outer->addWidget(band);

    auto *bar = new QHBoxLayout;
    bar->setSpacing(2);
    buildButtonBar(bar);
    outer->addLayout(bar);
    if (!m_definition.buttons.bar) {
        // The buttons stay, so that their states and shortcuts still hold, but are not shown.
        for (ImageButton *button : std::as_const(m_buttons))
            button->hide();
    }

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    buildFields(fields);
    buildGrid();
    // The scrolling card needs a grid to share the height with; with no grid fields, card and grid
    // are simply stacked.
    if (m_definition.cardScrolls && !m_definition.gridFields.isEmpty())
        layOutCardOverGrid(outer, fields);
    else
        layOutCardAndGrid(outer, fields);
}

void RecordEditor::buildGrid()
{
    // The name frmRubrica looks the grid up by.
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("grdMain"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->verticalHeader()->setDefaultSectionSize(GridRowHeight);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Headings stay empty until fnApplyLanguage fills them from the field labels.
    m_model->setColumns(m_definition.gridFields, {});
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // The grid moves the record only while idle, and only when the row differs.
                // syncGridToCurrent sets the grid's row when the record moves, and this check
                // keeps that from moving the record a second time.
                if (current.isValid() && m_operation == EditState::Idle &&
                    current.row() != m_source->position())
                    m_source->moveTo(current.row());
            });
}

void RecordEditor::layOutCardAndGrid(QVBoxLayout *outer, QGridLayout *fields)
{
    outer->addLayout(fields);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    buildFilter(outer);
    outer->addWidget(m_grid, 1);
    // With no grid fields, the line and the grid are hidden and the stretch keeps the card at the
    // top.
    if (m_definition.gridFields.isEmpty()) {
        line->hide();
        m_grid->hide();
        outer->addStretch();
    }
}

void RecordEditor::layOutCardOverGrid(QVBoxLayout *outer, QGridLayout *fields)
{
    // The card scrolls in its own area and shares the height with the grid below it, so that a
    // long card on a small screen leaves the grid its rows.
    auto *card = new QWidget(this);
    card->setObjectName(QStringLiteral("pnlScheda"));
    fields->setContentsMargins(0, 0, 4, 0);
    // An empty row after the last takes the spare height, so the boxes stay at the top of the
    // scrolling area.
    fields->setRowStretch(fields->rowCount(), 1);
    card->setLayout(fields);
    auto *cardArea = new QScrollArea(this);
    cardArea->setObjectName(QStringLiteral("scrScheda"));
    cardArea->setFrameShape(QFrame::NoFrame);
    cardArea->setWidgetResizable(true);
    cardArea->setWidget(card);
    // The screen's background picture shows through.
    cardArea->viewport()->setAutoFillBackground(false);
    card->setAutoFillBackground(false);

    auto *lower = new QWidget(this);
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QFrame(lower);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    lowerLayout->addWidget(line);
    buildFilter(lowerLayout);
    lowerLayout->addWidget(m_grid, 1);
    // However the splitter is dragged, the grid keeps room for its headings and its rows.
    m_grid->setMinimumHeight(m_grid->horizontalHeader()->sizeHint().height() +
                             MinimumGridRows * GridRowHeight + 2 * m_grid->frameWidth() +
                             m_grid->horizontalScrollBar()->sizeHint().height());

    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splScheda"));
    // Neither side can be dragged shut.
    split->setChildrenCollapsible(false);
    split->addWidget(cardArea);
    split->addWidget(lower);
    // When the window grows, the extra height goes to the grid side and the card keeps its size.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    outer->addWidget(split, 1);
}

void RecordEditor::buildFilter(QVBoxLayout *outer)
{
    const EditorFilter &filter = m_definition.filter;
    // A definition without a filter box gets no filter row and no filter combo.
    if (filter.box.isEmpty())
        return;
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lbl") + QString(filter.labelKey).remove(QLatin1Char(' ')));
    m_labelWidgets.insert(filter.labelKey, label);
    m_filter = new QComboBox(this);
    m_filter->setObjectName(filter.box);
    m_filter->setMinimumWidth(220);
    label->setBuddy(m_filter);
    m_boxes.insert(filter.box, m_filter);
    // Owned by the combo, so the rows it read live as long as the list.
    auto *entries = new RecordSource(m_filter);
    // If the lookup cannot be opened, the list stays empty.
    if (mdlDatabase::fnOpenRecordSource(*entries, filter.lookup))
        mdlDatabase::fnFillList(m_filter, *entries, entries->keyField(),
                                filter.lookupText.join(QLatin1Char('&')), 0, QString(), QString(),
                                QVariant(), true);
    // activated comes only from the user's choice, so showing a record never starts a new query.
    connect(m_filter, &QComboBox::activated, this, [this] {
        if (m_operation == EditState::Idle)
            applyFilter();
    });
    row->addWidget(label);
    row->addWidget(m_filter);
    row->addStretch();
    outer->addLayout(row);
}

void RecordEditor::applyFilter()
{
    RecordQuery shown = m_definition.query;
    // The chosen entry's data is its key. An entry without numeric data gives 0, which shows the
    // definition's query unchanged.
    const qint64 key = m_filter->currentData().toLongLong();
    if (key != 0) {
        const QString narrowed = m_definition.filter.field + QStringLiteral(" = ?");
        // The definition's own condition is kept in parentheses: a where of "a = ? OR b = ?" with
        // filter field "f" becomes "(a = ? OR b = ?) AND f = ?". The key is appended after the
        // definition's values, so the placeholders keep their order.
        shown.where = shown.where.isEmpty()
                          ? narrowed
                          : QStringLiteral("(") + shown.where + QStringLiteral(") AND ") + narrowed;
        shown.values << key;
    }
    fnApplyQuery(shown);
}

void RecordEditor::buildButtonBar(QHBoxLayout *bar)
{
    for (const QString &name : barButtons()) {
        auto *button = new ImageButton(name, this);
        // Every name gets a button, hidden or not, so lookups in m_buttons always find one.
        m_buttons.insert(name, button);
        bar->addWidget(button);
        button->setVisible(offered(m_definition.buttons, name));
        // A gap separates the editing and printing buttons from the moves.
        if (name == QLatin1String("Stampa"))
            bar->addSpacing(16);
    }
    buildActions(bar);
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
    // The modifiers held during the click reach fnPrint, where mdlReport::fnDesignerRequested
    // reads them.
    connect(m_buttons.value(QStringLiteral("Stampa")), &ImageButton::clicked, this,
            [this] { onStampa(QGuiApplication::queryKeyboardModifiers()); });
    // fnMoveRecord receives -2, -1, 1 and 2 for the first, previous, next and last record.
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
    // Two column pairs (label, box); a box goes below the previous one of its column unless it
    // names its row.
    int nextRow[2] = {0, 0};
    // Whether any field lands in the right pair; this decides below whether its box column
    // stretches.
    bool rightColumn = false;
    const auto place = [&](const QString &labelKey, QWidget *row, int wantedRow, int column,
                           bool hidden) {
        // A column outside 0 and 1 is clamped: 5 goes to the right pair, -1 to the left.
        column = qBound(0, column, 1);
        rightColumn = rightColumn || column == 1;
        // A box without a row goes under the last one placed in its column, and nextRow only
        // grows. For example, in column 0 the key takes row 0, an unplaced field row 1, a field
        // naming row 5 row 5, and the next unplaced one row 6. A field naming row 2 after that
        // still leaves the next unplaced one at 6.
        const int at = wantedRow >= 0 ? wantedRow : nextRow[column];
        nextRow[column] = qMax(nextRow[column], at + 1);
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl") + QString(labelKey).remove(QLatin1Char(' ')));
        m_labelWidgets.insert(labelKey, label);
        label->setBuddy(row);
        // Labels sit in grid columns 0 and 2, boxes in 1 and 3.
        grid->addWidget(label, at, 2 * column, Qt::AlignRight | Qt::AlignTop);
        grid->addWidget(row, at, 2 * column + 1);
        label->setVisible(!hidden);
        row->setVisible(!hidden);
    };

    // The key: read-only, grey, centred, with its search button.
    m_key = new QLineEdit(this);
    m_key->setObjectName(QStringLiteral("txtID"));
    m_key->setReadOnly(true);
    m_key->setAlignment(Qt::AlignCenter);
    m_key->setMaximumWidth(90);
    // The keystroke filter's tag; the key is never typed.
    m_key->setProperty(cKeyValidator::TagProperty, QStringLiteral("Locked"));
    m_key->setStyleSheet(QStringLiteral("QLineEdit { background: #e4ddd2; color: #342e2b; }"));
    // Bound so the box shows the current record's key; hasCurrent reads this text.
    m_binder->bind(m_key, m_definition.keyField);
    auto *search = new ImageButton(KeyButton, this, QStringLiteral("Combo"));
    m_buttons.insert(KeyButton, search);
    connect(search, &ImageButton::clicked, this, &RecordEditor::onCerca);
    // The key always takes row 0 of the left pair.
    place(QStringLiteral("Codice"), withButton(m_key, search), 0, 0, false);

    for (const EditorField &field : std::as_const(m_definition.fields))
        place(field.labelKey, buildField(field), field.row, field.column, field.hidden);
    // Box columns take the spare width. The right one stretches only when some field uses it, so a
    // one-column card does not leave an empty half.
    grid->setColumnStretch(1, 1);
    if (rightColumn)
        grid->setColumnStretch(3, 1);
}

void RecordEditor::onShiftEnter(QWidget *box, const std::function<void()> &run)
{
    // One action per box: a second call for the same box replaces the first.
    m_shiftEnter.insert(box, run);
    box->installEventFilter(this);
}

bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_shiftEnter.contains(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only Shift alone counts, so Ctrl+Shift+Enter passes through. Returning true keeps the
        // key from reaching the box.
        if (enter && key->modifiers() == Qt::ShiftModifier) {
            m_shiftEnter.value(watched)();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget *RecordEditor::withButton(QWidget *box, ImageButton *button)
{
    auto *row = new QWidget(this);
    // The row is named from the box, so the box's objectName must already be set: "txtID" gives
    // "rowtxtID".
    row->setObjectName(QStringLiteral("row") + box->objectName());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The box takes the room up to its width; what is left goes after the button.
    layout->addWidget(box, 1);
    layout->addWidget(button);
    // A box without a maximum width takes all the room, and no stretch is added.
    if (box->maximumWidth() < QWIDGETSIZE_MAX)
        layout->addStretch();
    return row;
}

QWidget *RecordEditor::buildField(const EditorField &field)
{
    using Kind = EditorField::Kind;
    QWidget *box = nullptr;
    switch (field.kind) {
    case Kind::MultiLine: {
        auto *notes = new QPlainTextEdit(this);
        notes->setFixedHeight(70);
        TextLimit::fnApply(notes, field.maxLength);
        m_binder->bind(notes, field.field);
        box = notes;
        break;
    }
    case Kind::Check: {
        auto *check = new QCheckBox(this);
        m_binder->bind(check, field.field);
        box = check;
        break;
    }
    case Kind::Lookup: {
        // typeAhead chooses LookupComboBox, which buildLookup and showBox handle apart from a
        // plain combo.
        auto *combo = field.typeAhead ? new LookupComboBox(this) : new QComboBox(this);
        combo->setMaximumWidth(420);
        buildLookup(combo, field);
        box = combo;
        break;
    }
    case Kind::Picture: {
        auto *picture = new QLabel(this);
        // showBox scales each picture into this 160×120 frame.
        picture->setFixedSize(160, 120);
        picture->setFrameShape(QFrame::StyledPanel);
        picture->setAlignment(Qt::AlignCenter);
        box = picture;
        break;
    }
    case Kind::Text:
    case Kind::Number:
    case Kind::Money:
    case Kind::Date:
    case Kind::Computed: {
        auto *line = new QLineEdit(this);
        const bool number = field.kind == Kind::Number || field.kind == Kind::Money;
        // Centred, number and date boxes are 110 wide, others 420. Centred and date text is
        // centred, and numbers are right-aligned.
        const bool narrow = field.centred || number || field.kind == Kind::Date;
        line->setMaximumWidth(narrow ? 110 : 420);
        if (field.centred || field.kind == Kind::Date)
            line->setAlignment(Qt::AlignCenter);
        else if (number)
            line->setAlignment(Qt::AlignRight);
        // A computed box is neither bound nor limited; showBox writes compute's result into it on
        // every move.
        if (field.kind == Kind::Computed) {
            line->setReadOnly(true);
        } else {
            TextLimit::fnApply(line, field.maxLength);
            // The 2 for Money matches the precision showBox passes to mdlNumber::fnValueText for
            // these boxes.
            m_binder->bind(line, field.field, field.kind == Kind::Money ? 2 : -1);
        }
        box = line;
        break;
    }
    }
    if (field.bold) {
        QFont font = box->font();
        font.setBold(true);
        box->setFont(font);
    }
    // Named before withButton, which builds the row's name from it.
    box->setObjectName(field.box);
    box->setProperty(cKeyValidator::TagProperty, tagOf(field));
    m_boxes.insert(field.box, box);

    // Its button, if any: the date picker, or a declared search of the field.
    const QString buttonName = field.box.mid(3);
    // Each box gets at most one button, tried in this order: date picker, declared search,
    // editRun, then link or buttonRun. The button is named after the box without its three-letter
    // prefix, so a box "txtData" gets a button "Data".
    if (field.kind == Kind::Date) {
        auto *pick = new ImageButton(buttonName, this, QStringLiteral("Combo"));
        m_buttons.insert(buttonName, pick);
        auto *line = static_cast<QLineEdit *>(box);
        // The picker opens only during an edit; when idle, clicks and Shift+Enter do nothing.
        const auto pickDate = [this, line] {
            if (m_operation != EditState::Idle)
                mdlIDE::fnPickDate(this, line);
        };
        connect(pick, &ImageButton::clicked, this, pickDate);
        onShiftEnter(box, pickDate);
        return withButton(box, pick);
    }
    // Only the first search declared for the field gets a button.
    for (const EditorSearch &declared : std::as_const(m_definition.searches)) {
        if (declared.field != field.field)
            continue;
        auto *find = new ImageButton(buttonName, this, QStringLiteral("Combo"));
        m_buttons.insert(buttonName, find);
        // Kept so fnApplyLanguage can give the button the search's label and fnRefreshButtons can
        // enable it when there is a current record.
        m_searchButtons.insert(buttonName, declared);
        connect(find, &ImageButton::clicked, this, [this, declared] { onSearch(declared); });
        return withButton(box, find);
    }
    if (field.editRun) {
        auto *edit = new ImageButton(buttonName, this, QStringLiteral("Combo"));
        m_buttons.insert(buttonName, edit);
        // fnRefreshButtons enables these only during an edit, and the click checks the same again.
        m_editButtons << buttonName;
        connect(edit, &ImageButton::clicked, this, [this, run = field.editRun] {
            if (m_operation != EditState::Idle)
                run(*this);
        });
        return withButton(box, edit);
    }
    if (!field.linkPrefix.isEmpty() || field.buttonRun) {
        auto *link = new ImageButton(buttonName, this, QStringLiteral("Combo"));
        m_buttons.insert(buttonName, link);
        // Maps button to box name, so fnRefreshButtons can enable the button only when the box
        // holds text.
        m_linkButtons.insert(buttonName, field.box);
        const auto open = [this, box, field] {
            if (textOf(box).isEmpty())
                return;
            // buttonRun wins over linkPrefix. A link that fnOpenLink refuses, such as one with a
            // scheme other than http, https or mailto, is reported as a data format error on the
            // field.
            if (field.buttonRun)
                field.buttonRun(*this, textOf(box));
            else if (!fnOpenLink(this, textOf(box), field.linkPrefix))
                showMessageFor(QStringLiteral("Formato Dati"), field.labelKey);
        };
        connect(link, &ImageButton::clicked, this, [this, open] {
            if (m_operation == EditState::Idle)
                open();
        });
        // Shift+Enter in the box opens it in any state.
        onShiftEnter(box, open);
        return withButton(box, link);
    }
    return box;
}

void RecordEditor::buildLookup(QComboBox *combo, const EditorField &field)
{
    // Fixed texts: each item's data equals its text, and showBox selects by text.
    if (!field.entries.isEmpty()) {
        // Fixed texts: the text itself goes into the record.
        for (const QString &entry : field.entries)
            combo->addItem(entry, entry);
        // Only the user's choice, and only during an edit, writes the text into the record.
        connect(combo, &QComboBox::activated, this, [this, combo, name = field.field] {
            if (m_source->editMode() != EditState::Idle)
                m_source->setValue(name, combo->currentText());
        });
        return;
    }
    if (auto *large = qobject_cast<LookupComboBox *>(combo)) {
        large->setLookup(field.lookup, field.lookupText, true);
    } else {
        auto *entries = new RecordSource(combo);
        // A lookup that cannot be opened returns before the connection below, so the list stays
        // empty and writes nothing.
        if (!mdlDatabase::fnOpenRecordSource(*entries, field.lookup))
            return;
        mdlDatabase::fnFillList(combo, *entries, entries->keyField(),
                                field.lookupText.join(QLatin1Char('&')), 0, QString(), QString(),
                                QVariant(), true);
    }
    // What the user picks goes into the record; showing a record only selects.
    connect(combo, &QComboBox::activated, this, [this, combo, name = field.field] {
        // The key kept as item data goes into the record, not the text shown.
        if (m_source->editMode() != EditState::Idle)
            m_source->setValue(name, combo->currentData());
    });
}

void RecordEditor::showComputedAndLookups()
{
    // The binder shows the bound boxes; these are the ones it does not know.
    using Kind = EditorField::Kind;
    // Called on every change of the current record.
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        if (field.kind == Kind::Lookup || field.kind == Kind::Computed ||
            field.kind == Kind::Picture)
            showBox(field);
    }
}

void RecordEditor::showBox(const EditorField &field)
{
    QWidget *box = m_boxes.value(field.box);
    switch (field.kind) {
    case EditorField::Kind::Lookup: {
        auto *combo = static_cast<QComboBox *>(box);
        // Selecting an entry to show the record raises no signal to listeners.
        const QSignalBlocker quiet(combo);
        if (!field.entries.isEmpty()) {
            // A text not among the entries gives index -1, so nothing is selected.
            combo->setCurrentIndex(combo->findText(m_source->value(field.field).toString()));
            break;
        }
        // A null value becomes key 0.
        const qint64 key = m_source->value(field.field).toLongLong();
        if (auto *large = qobject_cast<LookupComboBox *>(combo))
            large->selectKey(key);
        else
            combo->setCurrentIndex(mdlIDE::fnFindItemData(combo, key));
        break;
    }
    case EditorField::Kind::Computed:
        // With no compute, the box keeps what it showed.
        if (field.compute)
            static_cast<QLineEdit *>(box)->setText(field.compute(*m_source));
        break;
    case EditorField::Kind::Picture: {
        // A picture that cannot be read shows nothing.
        auto *picture = static_cast<QLabel *>(box);
        // The field holds a file path. A path that cannot be read gives a null pixmap, and the
        // label is cleared.
        const QPixmap pixmap(m_source->value(field.field).toString());
        picture->setPixmap(pixmap.isNull() ? QPixmap()
                                           : pixmap.scaled(picture->size(), Qt::KeepAspectRatio,
                                                           Qt::SmoothTransformation));
        break;
    }
    // Check and the kinds below come here only through fnSetValue; on a move the binder shows
    // them.
    case EditorField::Kind::Check:
        static_cast<QCheckBox *>(box)->setChecked(m_source->value(field.field).toBool());
        break;
    case EditorField::Kind::Text:
    case EditorField::Kind::Number:
    case EditorField::Kind::Money:
    case EditorField::Kind::Date:
    case EditorField::Kind::MultiLine: {
        const QString text = mdlNumber::fnValueText(
            m_source->value(field.field), field.kind == EditorField::Kind::Money ? 2 : -1);
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setText(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
            plain->setPlainText(text);
        break;
    }
    }
}

void RecordEditor::fnSetValue(const QString &field, const QVariant &value)
{
    // While the source is not editing, the value is dropped.
    if (m_source->editMode() == EditState::Idle)
        return;
    m_source->setValue(field, value);
    // Every declared field of that name is repainted from the value just set.
    for (const EditorField &declared : std::as_const(m_definition.fields)) {
        if (declared.field == field)
            showBox(declared);
    }
}

void RecordEditor::buildActions(QHBoxLayout *bar)
{
    // A gap before the screen's own actions, only when there are some.
    if (!m_definition.actions.isEmpty())
        bar->addSpacing(16);
    for (const EditorAction &action : std::as_const(m_definition.actions)) {
        auto *button = new ImageButton(action.name, this);
        m_buttons.insert(action.name, button);
        bar->addWidget(button);
        // The state is checked again at click time, because a shortcut emits clicked directly,
        // even while the button shows as disabled.
        connect(button, &ImageButton::clicked, this, [this, action] {
            if (actionEnabled(action) && action.run)
                action.run(*this);
        });
        if (!action.shortcut.isEmpty()) {
            auto *shortcut = new QShortcut(action.shortcut, this);
            // Active only while the focus is in this screen, so two open screens with the same
            // shortcut do not both react.
            shortcut->setContext(Qt::WidgetWithChildrenShortcut);
            connect(shortcut, &QShortcut::activated, button, &ImageButton::clicked);
        }
    }
}

bool RecordEditor::actionEnabled(const EditorAction &action) const
{
    switch (action.when) {
    case EditorAction::When::Always:
        return true;
    case EditorAction::When::Idle:
        return m_operation == EditState::Idle;
    case EditorAction::When::IdleWithRecord:
        return m_operation == EditState::Idle && hasCurrent();
    case EditorAction::When::Editing:
        return m_operation != EditState::Idle;
    }
    // Reached only with a value outside the enum.
    return false;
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
        // Like the action shortcuts, limited to this screen and its children.
        auto *shortcut = new QShortcut(QKeySequence(QString::fromLatin1(sequence)), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, name = name] {
            ImageButton *target = m_buttons.value(name);
            // A disabled or missing button ignores its shortcut; Aiuto has none.
            if (!target || !target->isButtonEnabled())
                return;
            if (name == QLatin1String("Stampa"))
                onStampa(Qt::NoModifier); // the shortcut prints: it is a plain click
            else
                emit target->clicked();
        });
    }
}

// Must run once after construction, as fnShowForm does: texts, theme and the first query all come
// from here. The argument is not used at this level. fnLockFields comes last, once the operation
// is already Idle and the rows are read.
void RecordEditor::fnInit(const QVariant &)
{
    m_operation = EditState::Idle;
    const AppState &state = AppState::instance();
    fnApplyLanguage(state.languageFile);
    fnLoadGraphics(state.themePath);
    mdlGraphic::fnSetPointers(this);
    fnApplyQuery(m_definition.query);
    fnLockFields();
}

void RecordEditor::fnApplyQuery(const RecordQuery &query)
{
    RecordQuery shown = query;
    // A query without a table or an order takes the definition's; frmRubrica's tab queries bring
    // both.
    if (shown.table.isEmpty())
        shown.table = m_definition.table;
    if (shown.orderBy.isEmpty())
        shown.orderBy = m_definition.query.orderBy;
    // The source now holds this query's rows only; the filter combo's choice is not applied on
    // top.
    mdlDatabase::fnOpenRecordSource(*m_source, shown);
    fnRefreshButtons();
}

void RecordEditor::fnApplyLanguage(const QString &languageFile)
{
    const ScreenTexts texts(m_definition.screenName, languageFile);
    setWindowTitle(texts.title());
    m_title->setText(texts.title());
    for (auto it = m_labelWidgets.cbegin(); it != m_labelWidgets.cend(); ++it) {
        const QString text = texts.text(it.key());
        // Cached by key for the tooltips and grid headings below and for labelText.
        m_labels.insert(it.key(), text);
        it.value()->setText(text);
    }
    for (const QString &name : barButtons())
        m_buttons.value(name)->setToolTip(mdlLanguage::fnButton(name));
    // Builds the text of the button's word followed by the field's label in brackets, such as
    // "<Cerca's text> [<label>]".
    const auto tip = [this](const QString &button, const QString &labelKey) -> QString {
        return mdlLanguage::fnButton(button) + QStringLiteral(" [") + m_labels.value(labelKey) +
               QLatin1Char(']');
    };
    m_buttons.value(KeyButton)->setToolTip(tip(QStringLiteral("Esegui"), QStringLiteral("Codice")));
    for (auto it = m_searchButtons.cbegin(); it != m_searchButtons.cend(); ++it)
        m_buttons.value(it.key())->setToolTip(tip(QStringLiteral("Cerca"), it.value().labelKey));
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        // Date and link buttons are recognised by their button name, the box name without its
        // prefix.
        if (field.kind == EditorField::Kind::Date || m_linkButtons.contains(field.box.mid(3)))
            m_buttons.value(field.box.mid(3))
                ->setToolTip(tip(QStringLiteral("Esegui"), field.labelKey));
    }
    for (const EditorAction &action : std::as_const(m_definition.actions)) {
        // An action's caption and tooltip come from the screen's own texts, keyed by the action's
        // name.
        m_buttons.value(action.name)->setToolTip(texts.text(action.name));
        m_buttons.value(action.name)->setCaption(texts.text(action.name));
    }
    // The grid's columns carry the labels of their fields.
    QStringList headings;
    for (const QString &field : std::as_const(m_definition.gridFields)) {
        // A grid field that no declared field matches, such as the key, is headed by the "Codice"
        // label. When several declared fields match, the last one's label wins.
        QString heading = m_labels.value(QStringLiteral("Codice"));
        for (const EditorField &declared : std::as_const(m_definition.fields)) {
            if (declared.field == field)
                heading = m_labels.value(declared.labelKey);
        }
        headings << heading;
    }
    m_model->setColumns(m_definition.gridFields, headings);
    QStringList amounts;
    for (const EditorField &declared : std::as_const(m_definition.fields)) {
        if (declared.kind == EditorField::Kind::Money)
            amounts << declared.field;
    }
    // The grid's money columns, by field name.
    m_model->setAmountFields(amounts);
    // The description takes the room; the other columns fit their contents.
    QHeaderView *header = m_grid->horizontalHeader();
    // Stretching goes to one chosen column below instead of the last.
    header->setStretchLastSection(false);
    // Columns fit the first rows, not the first thousand: measuring reads every row measured,
    // and a list of 100,000 persons would be read page after page at each refresh.
    header->setResizeContentsPrecision(40);
    // For example, frmRubrica's gridStretchColumn 9 stretches its web column and fits the other
    // nine to their contents.
    for (int column = 0; column < m_definition.gridFields.size(); ++column)
        header->setSectionResizeMode(column, column == m_definition.gridStretchColumn
                                                 ? QHeaderView::Stretch
                                                 : QHeaderView::ResizeToContents);
    // When the columns fill the width, the stretching one is squeezed to the least size of a
    // column: let that least size still show its heading whole.
    if (m_definition.gridStretchColumn >= 0 &&
        m_definition.gridStretchColumn < m_definition.gridFields.size())
        header->setMinimumSectionSize(header->sectionSizeHint(m_definition.gridStretchColumn));
}

void RecordEditor::fnLoadGraphics(const QString &themeFolder)
{
    // The path is joined without a separator, so themeFolder must end in one.
    mdlGraphic::fnLoadPicture(this, themeFolder + QStringLiteral("jpgChild.jpg"));
    mdlGraphic::fnLoadPicture(m_icon, mdlGraphic::fnIconFile(m_definition.icon));
    // Aiuto is enabled once here; fnRefreshButtons never touches it.
    m_buttons.value(QStringLiteral("Aiuto"))->setButtonEnabled(true);
}

bool RecordEditor::hasCurrent() const
{
    // Both are needed: a source with a current row but an empty key box counts as having none.
    return !m_key->text().isEmpty() && m_source->hasCurrent();
}

void RecordEditor::fnRefreshButtons()
{
    const bool idle = m_operation == EditState::Idle;
    const bool current = idle && hasCurrent();
    // changeable adds the screen's own fnCanChangeCurrent to being idle with a current record.
    const bool changeable = current && fnCanChangeCurrent();
    const auto set = [this](const QString &name, bool enabled) {
        m_buttons.value(name)->setButtonEnabled(enabled);
    };
    // Nuovo needs adds and edits, Modifica edits, Elimina adds and edits, Stampa prints, and the
    // moves need moves. All but Nuovo also need a current record. Annulla and Salva are on only
    // during an edit, and Chiudi only when idle.
    const EditorButtons &offers = m_definition.buttons;
    set(QStringLiteral("Nuovo"), idle && offers.adds && offers.edits);
    set(QStringLiteral("Modifica"), changeable && offers.edits);
    set(QStringLiteral("Elimina"), changeable && offers.adds && offers.edits);
    set(QStringLiteral("Stampa"), current && offers.prints);
    for (const QString &name : {QStringLiteral("Primo"), QStringLiteral("Precedente"),
                                QStringLiteral("Successivo"), QStringLiteral("Ultimo")})
        set(name, current && offers.moves);
    set(KeyButton, current);
    for (auto it = m_searchButtons.cbegin(); it != m_searchButtons.cend(); ++it)
        set(it.key(), current);
    // A link button is on only with a current record and text in its box.
    for (auto it = m_linkButtons.cbegin(); it != m_linkButtons.cend(); ++it)
        set(it.key(), current && !textOf(m_boxes.value(it.value())).isEmpty());
    // Date pickers and edit buttons work only during an edit.
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        if (field.kind == EditorField::Kind::Date)
            set(field.box.mid(3), !idle);
    }
    for (const QString &name : std::as_const(m_editButtons))
        set(name, !idle);
    for (const EditorAction &action : std::as_const(m_definition.actions))
        set(action.name, actionEnabled(action));
    set(QStringLiteral("Annulla"), !idle);
    set(QStringLiteral("Salva"), !idle);
    set(QStringLiteral("Chiudi"), idle);
}

void RecordEditor::fnLockFields()
{
    // Idle locks every typed box; the grid and the filter follow the opposite way.
    const bool locked = m_operation == EditState::Idle;
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        QWidget *box = m_boxes.value(field.box);
        if (field.kind == EditorField::Kind::Computed)
            continue; // never typed
        // shownOnly boxes stay read-only or disabled in every state.
        if (field.shownOnly) {
            if (auto *line = qobject_cast<QLineEdit *>(box))
                line->setReadOnly(true);
            else
                box->setEnabled(false);
            continue;
        }
        // onlyNew boxes are writable only while Adding; they are closed when idle and while
        // Modifying.
        if (field.onlyNew) {
            const bool closed = locked || m_operation == EditState::Modifying;
            if (auto *combo = qobject_cast<QComboBox *>(box)) {
                combo->setEnabled(!closed); // a list chosen once, like a typed code
                continue;
            }
            // Any onlyNew box that is not a combo is treated as a QLineEdit here.
            static_cast<QLineEdit *>(box)->setReadOnly(closed);
            // Grey, in the button face's tone, while an existing record is modified.
            box->setStyleSheet(m_operation == EditState::Modifying
                                   ? QStringLiteral("QLineEdit { background: #e4ddd2; }")
                                   : QString());
            continue;
        }
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->setReadOnly(locked);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
            plain->setReadOnly(locked);
        else if (qobject_cast<QCheckBox *>(box) || qobject_cast<QComboBox *>(box))
            box->setEnabled(!locked);
    }
    // During an edit the grid and filter are disabled, so the current record cannot change under
    // the edit.
    m_grid->setEnabled(locked);
    if (m_filter)
        m_filter->setEnabled(locked);
}

void RecordEditor::setOperation(EditState operation)
{
    m_operation = operation;
    fnRefreshButtons();
    fnLockFields();
    // Changes noted by fnFollowChanges during the edit are read once it ends.
    if (operation == EditState::Idle && m_changedMeanwhile)
        fnReloadKeepingPlace();
}

void RecordEditor::fnFollowChanges(const QStringList &tables)
{
    // A listener is registered while no tables are followed yet. Once some are, later calls only
    // replace the list the listener reads.
    const bool listening = !m_followedTables.isEmpty();
    m_followedTables = tables;
    if (listening)
        return;
    ChangeNotifier::fnListen(this, [this](const ChangeList &changes) {
        const bool concerned =
            std::any_of(m_followedTables.cbegin(), m_followedTables.cend(),
                        [&changes](const QString &table) { return fnConcerns(changes, table); });
        if (!concerned)
            return;
        // What the user is typing stays as typed; the rows are read when the edit ends.
        if (m_operation != EditState::Idle || m_source->editMode() != EditState::Idle) {
            m_changedMeanwhile = true;
            return;
        }
        fnReloadKeepingPlace();
    });
}

void RecordEditor::fnReloadKeepingPlace()
{
    m_changedMeanwhile = false;
    // The place is remembered by row, key and scroll. For example, if row 7 of 8 is deleted
    // elsewhere, the key is no longer found and 7 records remain, so moveTo(qBound(0, 7, 6)) makes
    // row 6, the last, current.
    const int row = m_source->position();
    const QVariant key = m_source->value(m_definition.keyField);
    const int scrolled = m_grid->verticalScrollBar()->value();
    // If the read fails, everything stays as it was, but the pending-change flag is already
    // cleared.
    if (!m_source->refresh())
        return;
    // The same record where it is now; one deleted meanwhile leaves its neighbour current.
    if ((!key.isValid() ||
         mdlDatabase::fnFindRecord(*m_source, m_definition.keyField, key).isEmpty()) &&
        m_source->recordCount() > 0)
        m_source->moveTo(qBound(0, row, m_source->recordCount() - 1));
    // The scroll goes back first; then scrollTo brings the current row into view only if it has
    // left it.
    m_grid->verticalScrollBar()->setValue(scrolled);
    if (m_source->hasCurrent())
        m_grid->scrollTo(m_model->index(m_source->position(), 0));
    // The screen's own hook, run before the buttons are set.
    fnAfterReload();
    fnRefreshButtons();
}

bool RecordEditor::confirm(const QString &buttonKey) const
{
    return mdlLanguage::fnConfirm(QStringLiteral("Confermi"), mdlLanguage::fnButton(buttonKey)) ==
           mdlLanguage::Answer::Yes;
}

void RecordEditor::focusFirstField()
{
    // The first field in declaration order, not the top-left box; a box that cannot take focus,
    // such as a hidden one, does not get it.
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
    // setCurrentIndex raises currentRowChanged; the grid handler then sees the same row as the
    // source and moves nothing.
    if (m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_model->index(row, 0));
}

void RecordEditor::onNuovo()
{
    // keptOnNew values are read from the record shown before addNew replaces it. They are written
    // afterwards, when fnSetValue accepts them because the source is editing.
    QList<QPair<QString, QVariant>> kept;
    if (m_source->hasCurrent()) {
        for (const EditorField &field : std::as_const(m_definition.fields)) {
            if (field.keptOnNew)
                kept.append({field.field, m_source->value(field.field)});
        }
    }
    // The operation is set first, so fnLockFields opens the boxes the new record will fill.
    setOperation(EditState::Adding);
    m_source->addNew();
    for (const auto &[field, value] : std::as_const(kept))
        fnSetValue(field, value);
    focusFirstField();
}

void RecordEditor::onModifica()
{
    // Repeated here so a direct call follows the same rule as the button.
    if (!hasCurrent() || !fnCanChangeCurrent())
        return;
    setOperation(EditState::Modifying);
    m_source->edit();
    focusFirstField();
}

void RecordEditor::onAnnulla()
{
    // Asks first; fnDropEdit does the same without the question.
    if (!confirm(QStringLiteral("Annulla")))
        return;
    fnDropEdit();
}

void RecordEditor::fnDropEdit()
{
    m_source->cancelUpdate();
    setOperation(EditState::Idle);
}

QString RecordEditor::labelText(const QString &labelKey) const
{
    // A screen may compose a label's text itself ("Scorta 1" from "Scorta"): the shown one.
    const QString text = m_labels.value(labelKey);
    if (!text.isEmpty())
        return text;
    const QLabel *label = m_labelWidgets.value(labelKey);
    return label ? label->text() : QString();
}

void RecordEditor::showMessageFor(const QString &messageKey, const QString &labelKey) const
{
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(messageKey), labelText(labelKey));
}

bool RecordEditor::fnValidate()
{
    // Trimming comes first, so a box of spaces counts as empty for Required.
    for (QWidget *box : std::as_const(m_boxes))
        trimBox(box);
    // Stops at the first failing field in declaration order and puts the focus there; the screen's
    // validate step runs only when every field passes.
    for (const EditorField &field : std::as_const(m_definition.fields)) {
        if (!checkField(field)) {
            m_boxes.value(field.box)->setFocus();
            return false;
        }
    }
    return !m_definition.steps.validate || m_definition.steps.validate(*this);
}

bool RecordEditor::checkField(const EditorField &field)
{
    const QString text = textOf(m_boxes.value(field.box));
    if (field.check == EditorField::Check::Required && text.isEmpty()) {
        showMessageFor(QStringLiteral("Campo Omesso"), field.labelKey);
        return false;
    }
    // NumberOrEmpty and the date checks accept an empty box; only Required refuses it.
    const bool wrongNumber = field.check == EditorField::Check::NumberOrEmpty && !text.isEmpty() &&
                             !mdlNumber::fnIsNumeric(text);
    const bool refused = field.accepts && !text.isEmpty() && !field.accepts(text);
    const bool wrongDate =
        (field.check == EditorField::Check::DateOrEmpty || field.kind == EditorField::Kind::Date) &&
        !text.isEmpty() && !mdlNumber::fnTypedDate(text).isValid();
    // checkNumber, which may write the value back, runs only when the earlier checks passed.
    if (wrongNumber || wrongDate || refused || !checkNumber(field, text)) {
        showMessageFor(QStringLiteral("Formato Dati"), field.labelKey);
        return false;
    }
    return true;
}

// A number the user can type into, checked whatever way it got into the box (a paste gets past
// the keystroke filter): no sign, an amount to the cent and within what the program holds, a
// quantity with at most three decimals, a count whole. Amounts and quantities are written back
// as they will be stored, so that the record holds what the screen computed with.
bool RecordEditor::checkNumber(const EditorField &field, const QString &text)
{
    const bool number =
        field.kind == EditorField::Kind::Money || field.kind == EditorField::Kind::Number;
    auto *line = qobject_cast<QLineEdit *>(m_boxes.value(field.box));
    // Boxes that are hidden, empty or read-only, including onlyNew ones while Modifying, are not
    // checked here.
    if (!number || field.hidden || text.isEmpty() || !line || line->isReadOnly())
        return true;
    if (field.kind == EditorField::Kind::Money) {
        const std::optional<Money> amount = Money::fromText(text);
        // A negative amount is refused; a valid one is written back in its stored form.
        if (!amount || *amount < Money())
            return false;
        fnSetValue(field.field, amount->toStored());
        return true;
    }
    const std::optional<Quantity> quantity = Quantity::fromText(text);
    if (!quantity || *quantity < Quantity())
        return false;
    // A box tagged Integer must hold a whole number. Two and a half is 2500 thousandths, and 2500
    // % 1000 = 500, so it is refused; 3 is 3000 and is accepted. An Integer box is not written
    // back; other quantities are.
    if (tagOf(field) == QLatin1String("Integer"))
        return quantity->thousandths() % 1000 == 0;
    fnSetValue(field.field, quantity->toStored());
    return true;
}

void RecordEditor::showWriteFailure(const QString &buttonKey)
{
    // Someone else changed the record, holds the database, or the disk refused: say which,
    // rather than a bare failure, so that the user knows what to do.
    const QString title = mdlLanguage::fnButton(buttonKey);
    // A record deleted by someone else has its own message. One changed by someone else is
    // reported as Changed, and any other failure by the database's last error kind.
    if (m_source->conflict() == RecordSource::Conflict::Deleted) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok, title,
            ScreenTexts(QStringLiteral("mdlDatabase")).text(QStringLiteral("Eliminato")));
        return;
    }
    const mdlDatabase::ErrorKind kind = m_source->conflict() == RecordSource::Conflict::Changed
                                            ? mdlDatabase::ErrorKind::Changed
                                            : mdlDatabase::fnLastFailure();
    mdlIDE::fnShowWriteFailure(kind, title);
}

void RecordEditor::onSalva()
{
    // Nothing happens while idle. Validation comes before the question, so the user is asked only
    // about a record that can be saved.
    if (m_operation == EditState::Idle || !fnValidate() || !confirm(QStringLiteral("Salva")))
        return;
    // The key, the record and what goes with it are written in one transaction: all or nothing.
    qint64 key = 0;
    bool written = false;
    if (m_definition.steps.write) {
        // A screen's write step does the writing itself and returns the key. It returns 0 when it
        // refused and has already said why; a negative key counts as a failure below.
        key = m_definition.steps.write(*this);
        if (key == 0)
            return; // refused, and said why
        // What the service wrote is the record the edit showed, under its key.
        written = key > 0 && m_source->setValue(m_definition.keyField, key);
    } else {
        written = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
            // A new record takes a free key from the table; a modified one keeps the key its box
            // shows.
            key = m_operation == EditState::Adding ? mdlDatabase::fnGetFreeID(m_definition.table)
                                                   : m_key->text().toLongLong();
            return key > 0 && m_source->setValue(m_definition.keyField, key) &&
                   m_source->writeRecord() &&
                   (!m_definition.steps.afterWrite || m_definition.steps.afterWrite(*this, key));
        });
    }
    // The edit stays open. explainRefusal can give its own message, and only if it gives none is
    // showWriteFailure called.
    if (!written) {
        // Nothing was written: the edit stays open with what was typed.
        if (!m_definition.steps.explainRefusal || !m_definition.steps.explainRefusal(*this))
            showWriteFailure(QStringLiteral("Salva"));
        return;
    }
    // placeWritten puts the record in its place when it can; otherwise refresh reads the rows
    // again.
    m_source->acceptWritten();
    // A whole table in key order takes the new record in its place; any other selection is
    // read again, to put the record in its order or leave it out.
    if (!m_source->placeWritten())
        m_source->refresh();
    // The state is set directly here. The record is found by its key before fnRefreshButtons and
    // fnLockFields run.
    m_operation = EditState::Idle;
    mdlDatabase::fnFindRecord(*m_source, m_definition.keyField, key);
    fnRefreshButtons();
    fnLockFields();
    // afterCommit runs after the transaction has ended and the screen is idle again.
    if (m_definition.steps.afterCommit)
        m_definition.steps.afterCommit(*this, key);
}

void RecordEditor::onElimina()
{
    if (!hasCurrent() || !fnCanChangeCurrent())
        return;
    const qint64 key = m_source->value(m_definition.keyField).toLongLong();
    // A record that others point to stays, and the user is told why.
    if (m_definition.steps.refuseDelete) {
        // A non-empty answer is shown and stops the delete before any question is asked.
        const QString why = m_definition.steps.refuseDelete(key);
        if (!why.isEmpty()) {
            MessagePresenter::current().present(
                MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
                mdlLanguage::fnButton(QStringLiteral("Elimina")), why);
            return;
        }
    }
    if (!confirm(QStringLiteral("Elimina")))
        return;
    // beforeDelete works in the same transaction as the delete; if it returns false, nothing is
    // deleted.
    const bool deleted = mdlDatabase::fnInTransaction(mdlDatabase::fnMainDatabase(), [&] {
        return (!m_definition.steps.beforeDelete || m_definition.steps.beforeDelete(key)) &&
               m_source->deleteCurrent();
    });
    if (!deleted)
        showWriteFailure(QStringLiteral("Elimina"));
    // Read again in every case: after a rollback the record is still there.
    m_source->refresh();
    fnRefreshButtons();
    // afterCommit runs only after a delete that succeeded.
    if (deleted && m_definition.steps.afterCommit)
        m_definition.steps.afterCommit(*this, key);
}

void RecordEditor::onStampa(Qt::KeyboardModifiers modifiers)
{
    fnPrint(m_definition.printout, modifiers);
}

void RecordEditor::fnPrint(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers)
{
    // Nothing prints during an edit, without a current record, without a report file (fixed or
    // computed), or without a writer.
    if (m_operation != EditState::Idle || !hasCurrent() ||
        (printout.reportFile.isEmpty() && !printout.reportFileOf) || !printout.writer)
        return;
    // A proceed step that says no stops the print, except when the report designer is asked for.
    if (printout.proceed && !mdlReport::fnDesignerRequested(modifiers) && !printout.proceed(*this))
        return;
    if (printout.scope == EditorPrintout::Scope::CurrentRecord)
        printCurrentRecord(printout, modifiers);
    else
        printEveryRecord(printout, modifiers);
}

void RecordEditor::printEveryRecord(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers)
{
    // The record shown is remembered by key and found again after the rows are written.
    const QVariant shown = m_source->value(m_definition.keyField);
    // The company header, then every record shown, the first emptying the print table. A list
    // the print database did not take whole is not printed: it would show old or missing rows.
    bool stored = mdlPrint::fnStoreAzienda(true, printout.header ? printout.header(*this)
                                                                 : mdlPrint::PrintHeader{});
    // Stops at the first row the writer refuses. The writer gets true only for the first row, the
    // one that empties the print table.
    for (int row = 0; stored && row < m_source->recordCount(); ++row) {
        QVariantList values;
        for (const QString &field : std::as_const(printout.slotFields))
            values << m_source->valueAt(row, m_source->fieldIndex(field));
        stored = printout.writer(row == 0, values);
    }
    // Returns to the record that was shown before any error is reported.
    fnCallFindRecord(shown.toLongLong());
    if (!stored) {
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return;
    }
    runPrintout(printout, modifiers);
}

void RecordEditor::printCurrentRecord(const EditorPrintout &printout,
                                      Qt::KeyboardModifiers modifiers)
{
    const bool header = mdlPrint::fnStoreAzienda(true, printout.header ? printout.header(*this)
                                                                       : mdlPrint::PrintHeader{});
    QVariantList values;
    // currentValues replaces the slot fields when the screen provides it.
    if (printout.currentValues) {
        values = printout.currentValues(*this);
    } else {
        for (const QString &field : std::as_const(printout.slotFields))
            values << m_source->value(field);
    }
    // Each step runs only if the one before it stored: the header, then the record, then the lines
    // under its key.
    const bool stored =
        header && printout.writer(true, values) &&
        (!printout.lines ||
         printout.lines(*this, m_source->value(m_definition.keyField).toLongLong()));
    if (!stored) {
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return;
    }
    runPrintout(printout, modifiers);
}

void RecordEditor::runPrintout(const EditorPrintout &printout, Qt::KeyboardModifiers modifiers)
{
    mdlReport::Printout report;
    // A reportFileOf step overrides the fixed report file.
    report.reportFile = printout.reportFileOf ? printout.reportFileOf(*this) : printout.reportFile;
    report.listTable = printout.printTable;
    report.listPrefix = printout.prefix;
    report.linesAsFields = printout.linesAsFields;
    report.documentTable = printout.documentTable;
    report.documentPrefix = printout.documentPrefix;
    report.title = windowTitle();
    mdlReport::fnRunPrintout(report, this, modifiers);
}

bool RecordEditor::fnOpenLink(QWidget *owner, const QString &text, const QString &prefix)
{
    // A text of spaces only returns false, which the link button reports as a data format error.
    const QString address = text.trimmed();
    if (address.isEmpty())
        return false;
    // A scheme at the start ("javascript:", "file:") is the user's; a colon before digits is a
    // port ("www.example.com:8080"), not a scheme.
    static const QRegularExpression schemeAtStart(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch named = schemeAtStart.match(address);
    if (named.hasMatch()) {
        static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"),
                                            QStringLiteral("mailto")};
        // Only http, https and mailto, in any letter case, are opened.
        if (!allowed.contains(named.captured(1).toLower()))
            return false;
        mdlAPI::fnShellOpen(owner, address, named.captured(0));
        return true;
    }
    // Put in front here: the opener's own rule keeps a text that merely contains the prefix.
    mdlAPI::fnShellOpen(owner, prefix + address, prefix);
    return true;
}

void RecordEditor::onMove(int direction)
{
    // fnMoveRecord moves the current record, and the buttons follow.
    mdlDatabase::fnMoveRecord(*m_source, direction);
    fnRefreshButtons();
}

void RecordEditor::onCerca()
{
    // The search dialog looks the key up and calls fnCallFindRecord back with it.
    mdlIDE::fnShowForm(QStringLiteral("frmCerca"), mdlIDE::ModeModal, [this](QWidget *parent) {
        // The dialog searches for the key, as a whole number, in this screen's table.
        auto *search = new frmCerca(parent);
        search->SourceForm = this;
        search->SearchTable = m_definition.table;
        search->SearchField = m_definition.keyField;
        search->MainField = m_definition.keyField;
        search->ValType = frmCerca::ValWholeNumber;
        return search;
    });
}

void RecordEditor::onSearch(const EditorSearch &search)
{
    mdlIDE::fnShowForm(
        QStringLiteral("frmCerca"), mdlIDE::ModeModal, [this, search](QWidget *parent) {
            auto *dialog = new frmCerca(parent);
            dialog->SourceForm = this;
            dialog->SearchTable = m_definition.table;
            dialog->SearchField = search.field;
            dialog->MainField = m_definition.keyField;
            // A text search when the declared search says so, a whole-number search otherwise.
            dialog->ValType = search.text ? frmCerca::ValText : frmCerca::ValWholeNumber;
            return dialog;
        });
}

void RecordEditor::onAiuto()
{
    if (m_definition.helpPage.isEmpty())
        return;
    // The page is opened from the HELP subfolder of the language folder; a screen without a page
    // offers no help.
    mdlAPI::fnShellOpen(
        this, AppState::instance().languageFolder + QStringLiteral("HELP/") + m_definition.helpPage,
        QString());
}

void RecordEditor::onChiudi()
{
    // The screen closes only when no edit is under way; the Chiudi button is also disabled during
    // one.
    if (m_operation == EditState::Idle)
        mdlIDE::fnUnloadForm(this);
}

void RecordEditor::fnCallFindRecord(qint64 key)
{
    // During an edit the user is asked first; answering No keeps both the edit and the current
    // record.
    if (m_operation != EditState::Idle) {
        if (!confirm(QStringLiteral("Annulla")))
            return;
        m_source->cancelUpdate();
        setOperation(EditState::Idle);
    }
    mdlDatabase::fnFindRecord(*m_source, m_definition.keyField, key);
    fnRefreshButtons();
}

void RecordEditor::fnCancelUpdate()
{
    // Drops the edit without asking and reads the rows again.
    m_source->cancelUpdate();
    m_source->refresh();
}
