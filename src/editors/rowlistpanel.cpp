#include "rowlistpanel.h"

#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

RowListPanel::RowListPanel(QWidget *screen, const QString &bandName, const QList<Column> &columns)
    : QObject(screen)
    , m_columns(columns)
    , m_band(new QLabel(screen))
    , m_list(new QTreeWidget(screen))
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
    m_list->setColumnCount(int(columns.size()));
    m_list->setRootIsDecorated(false);
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumHeight(160);
    m_list->header()->setStretchLastSection(false);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, &RowListPanel::proprieta);
}

void RowListPanel::insertInto(QVBoxLayout *outer, int index)
{
    auto *strip = new QHBoxLayout;
    strip->addWidget(m_band, 1);
    for (ImageButton *button : {m_inserisci, m_proprieta, m_rimuovi})
        strip->addWidget(button);
    outer->insertLayout(index, strip);
    outer->insertWidget(index + 1, m_list, 1);
}

void RowListPanel::applyTexts(const ScreenTexts &texts, const QString &bandKey, int stretchColumn)
{
    m_band->setText(texts.text(bandKey));
    QStringList headings;
    for (const Column &column : std::as_const(m_columns))
        headings << (*column.key ? texts.text(QString::fromLatin1(column.key)) : QString());
    m_list->setHeaderLabels(headings);
    for (int c = 0; c < m_columns.size(); ++c) {
        m_list->setColumnHidden(c, m_columns.at(c).width == 0);
        m_list->setColumnWidth(c, m_columns.at(c).width);
        if (m_columns.at(c).right)
            m_list->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_list->header()->setSectionResizeMode(stretchColumn, QHeaderView::Stretch);
    for (ImageButton *button : {m_inserisci, m_proprieta, m_rimuovi})
        button->setToolTip(mdlLanguage::fnButton(button->name()));
}

void RowListPanel::setButtonsEnabled(bool editing)
{
    const bool hasRows = m_list->topLevelItemCount() > 0;
    m_inserisci->setButtonEnabled(editing);
    m_proprieta->setButtonEnabled(editing && hasRows);
    m_rimuovi->setButtonEnabled(editing && hasRows);
}

void RowListPanel::fnSetQuantity(QTreeWidgetItem *line, int column, Quantity quantity)
{
    line->setText(column, quantity.text());
    line->setData(column, Qt::UserRole, quantity.toVariant());
}

Quantity RowListPanel::fnQuantity(const QTreeWidgetItem *line, int column)
{
    return Quantity::fromStored(line->data(column, Qt::UserRole));
}

std::optional<Money> RowListPanel::fnTotalThatFits(const QTreeWidget *list, int totalColumn,
                                                   const QTreeWidgetItem *replaced, Money price,
                                                   Quantity quantity)
{
    const std::optional<Money> total = price.checkedTimes(quantity);
    if (!total)
        return std::nullopt;
    Money sum = *total;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *line = list->topLevelItem(i);
        if (line != replaced)
            sum += Money::fromText(line->text(totalColumn)).value_or(Money());
    }
    return sum.fits() ? total : std::nullopt;
}
