/*
 * Turns a 3D value axis's tick values into the given labels, and carries the labels into every
 * copy the graph makes.
 */
#include "monthaxisformatter.h"

MonthAxisFormatter::MonthAxisFormatter(const QStringList &labels, QObject *parent)
    : QValue3DAxisFormatter(parent)
    , m_labels(labels)
{}

QValue3DAxisFormatter *MonthAxisFormatter::createNewInstance() const
{
    // The graph renders from a copy of its own.
    return new MonthAxisFormatter(m_labels);
}

void MonthAxisFormatter::populateCopy(QValue3DAxisFormatter &copy) const
{
    QValue3DAxisFormatter::populateCopy(copy);
    static_cast<MonthAxisFormatter &>(copy).m_labels = m_labels;
}

QString MonthAxisFormatter::stringForValue(qreal value, const QString &) const
{
    // A value rounds to the nearest row, so 2.4 shows label 2; a value outside the list shows an
    // empty string.
    return m_labels.value(qRound(value));
}
