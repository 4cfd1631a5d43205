/*
 * Builds the strip a record screen shows for its lines. The constructor makes the bold band, the
 * tree view over the screen's model and three image buttons, all children of the screen. It turns
 * the buttons' clicks, and a double click on a line, into the panel's own signals. The widgets
 * stay unplaced until insertInto puts them into a layout. applyTexts then sets headings and widths
 * from the column list given at construction, and the screen calls setButtonsEnabled when editing
 * starts or ends or the rows change.
 */
#include "rowlistpanel.h"

#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

RowListPanel::RowListPanel(QWidget *screen, const QString &bandName, const QList<Column> &columns,
                           QAbstractItemModel *model)
    : QObject(screen)
    , m_columns(columns)
    , m_band(new QLabel(screen))
    , m_list(new QTreeView(screen))
    , m_inserisci(new ImageButton(QStringLiteral("Inserisci"), screen))
    , m_proprieta(new ImageButton(QStringLiteral("Proprieta"), screen))
    , m_rimuovi(new ImageButton(QStringLiteral("Rimuovi"), screen))
{
    m_band->setObjectName(QStringLiteral("lbl") + bandName);
    QFont bold = m_band->font();
    bold.setBold(true);
    m_band->setFont(bold);
    connect(m_inserisci, &ImageButton::clicked, this, &RowListPanel::inserisci);
    connect(m_proprieta, &ImageButton::clicked, this, &RowListPanel::proprieta);
    connect(m_rimuovi, &ImageButton::clicked, this, &RowListPanel::rimuovi);

    m_list->setObjectName(QStringLiteral("lvwMain"));
    m_list->setModel(model);
    m_list->setUniformRowHeights(true);
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumHeight(160);
    m_list->header()->setStretchLastSection(false);
    // A double click on a line asks for its properties, as the "Proprieta" button does.
    connect(m_list, &QTreeView::doubleClicked, this, &RowListPanel::proprieta);
}

void RowListPanel::insertInto(QVBoxLayout *outer, int index)
{
    auto *strip = new QHBoxLayout;
    strip->addWidget(m_band, 1);
    for (ImageButton *button : {m_inserisci, m_proprieta, m_rimuovi})
        strip->addWidget(button);
    outer->insertLayout(index, strip);
    // The strip goes at index and the list right below it at index + 1, with stretch 1 so the list
    // takes the spare height.
    outer->insertWidget(index + 1, m_list, 1);
}

void RowListPanel::applyTexts(const ScreenTexts &texts, const QString &bandKey, int stretchColumn)
{
    m_band->setText(texts.text(bandKey));
    QStringList headings;
    for (const Column &column : std::as_const(m_columns))
        headings << (*column.key ? texts.text(QString::fromLatin1(column.key)) : QString());
    QAbstractItemModel *model = m_list->model();
    // Column c of the list is column c of the model; each entry of the column list is matched by
    // position.
    for (int c = 0; c < m_columns.size(); ++c) {
        model->setHeaderData(c, Qt::Horizontal, headings.at(c));
        if (m_columns.at(c).right)
            model->setHeaderData(
                c, Qt::Horizontal,
                QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter)),
                Qt::TextAlignmentRole);
        // A width of 0 hides the column, so an entry such as {key, 0, false} keeps a model column
        // out of sight.
        m_list->setColumnHidden(c, m_columns.at(c).width == 0);
        m_list->setColumnWidth(c, m_columns.at(c).width);
    }
    m_list->header()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    for (ImageButton *button : {m_inserisci, m_proprieta, m_rimuovi})
        button->setToolTip(mdlLanguage::fnButton(button->name()));
}

void RowListPanel::setButtonsEnabled(bool editing)
{
    // The row count is read at call time, so the screen calls this again after adding or removing
    // a line to update "Proprieta" and "Rimuovi".
    const bool hasRows = m_list->model()->rowCount() > 0;
    m_inserisci->setButtonEnabled(editing);
    m_proprieta->setButtonEnabled(editing && hasRows);
    m_rimuovi->setButtonEnabled(editing && hasRows);
}

int RowListPanel::currentRow() const
{
    const QModelIndex current = m_list->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void RowListPanel::setCurrentRow(int row)
{
    QAbstractItemModel *model = m_list->model();
    // A row out of range, such as -1 from currentRow, leaves no line current instead of failing.
    if (row < 0 || row >= model->rowCount()) {
        m_list->setCurrentIndex(QModelIndex());
        return;
    }
    m_list->setCurrentIndex(model->index(row, 0));
}
