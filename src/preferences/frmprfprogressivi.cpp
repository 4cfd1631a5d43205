#include "frmprfprogressivi.h"

#include "billing/mdlprogressivi.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "editors/mdlide.h"
#include "settings/mdllanguage.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

constexpr int MinimumWidth = 420; // room for the three buttons side by side

} // namespace

frmPrfProgressivi::frmPrfProgressivi(QWidget *parent)
    : PreferenceDialog(ScreenName, QStringLiteral("gifProgressivi.gif"), parent)
{}

void frmPrfProgressivi::fnInit(const QVariant &argument)
{
    PreferenceDialog::fnInit(argument);
    // Each description shown whole, the number boxes as wide as six digits: the dialog is only
    // as wide as that.
    const QList<QLineEdit *> descriptions =
        findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^txtDocumento\\d$")));
    int widest = 0;
    for (const QLineEdit *description : descriptions)
        widest = qMax(widest, description->fontMetrics().horizontalAdvance(description->text()));
    for (QLineEdit *description : descriptions) {
        description->setMinimumWidth(widest + 16);
        description->setCursorPosition(0);
    }
    for (int row = 0; row < m_types.size(); ++row) {
        QLineEdit *number = box(row);
        number->setFixedWidth(number->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                              (NumberLength + 4));
        connect(number, &QLineEdit::editingFinished, this,
                [number] { number->setText(fnNumberText(number->text())); });
    }
    setMinimumWidth(MinimumWidth);
    adjustSize();
}

QString frmPrfProgressivi::fnNumberText(const QString &typed)
{
    return QString::number(mdlProgressivi::fnTypedNumber(typed));
}

QStringList frmPrfProgressivi::fnHeadings() const
{
    return {text(QStringLiteral("Documento")), text(QStringLiteral("Numero"))};
}

QList<PreferenceDialog::Row> frmPrfProgressivi::fnRows()
{
    // A line for each type 1 to 6 that has a description to show: a type outside 1 to 6 has no
    // line of its own. The counters shown are those of the current year.
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT IDTipoDocumento, sDescrizione FROM tblTipiDocumento "
                                 "WHERE IDTipoDocumento BETWEEN 1 AND ? "
                                 "ORDER BY IDTipoDocumento"));
    query.addBindValue(Lines);
    QList<Row> rows;
    m_types.clear();
    m_shown.clear();
    if (!query.exec())
        return rows;
    while (query.next()) {
        const qint64 type = query.value(0).toLongLong();
        const QString description = query.value(1).toString().trimmed();
        if (description.isEmpty())
            continue;
        const QString line = QString::number(type - 1);
        const QString number = QString::number(mdlProgressivi::fnCounter(type));
        rows << Row{.label = description,
                    .box = QStringLiteral("txtNumero") + line,
                    .value = number,
                    .tag = QStringLiteral("Integer"),
                    .maxLength = NumberLength,
                    .labelBox = QStringLiteral("txtDocumento") + line};
        m_types << type;
        m_shown << number;
    }
    return rows;
}

bool frmPrfProgressivi::fnValidate()
{
    for (int row = 0; row < m_types.size(); ++row)
        box(row)->setText(fnNumberText(box(row)->text()));
    return true;
}

bool frmPrfProgressivi::fnWrite()
{
    // Only the numbers changed: a line left as it was must not write back over a counter that a
    // document saved meanwhile (here or on another terminal) has moved on.
    QList<mdlProgressivi::Counter> changed;
    for (int row = 0; row < m_types.size(); ++row) {
        if (box(row)->text() != m_shown.value(row))
            changed.append({m_types.at(row), box(row)->text().toLongLong()});
    }
    return mdlProgressivi::fnSetCounters(changed);
}

void frmPrfProgressivi::fnShowWriteFailure() const
{
    mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(),
                               mdlLanguage::fnButton(QStringLiteral("Salva")));
}
