#pragma once

#include <QStringList>
#include <QtDataVisualization/QValue3DAxisFormatter>

// Labels a 3D value axis whose whole numbers stand for rows (0 the first month): each tick
// shows its row's label.
class MonthAxisFormatter : public QValue3DAxisFormatter
{
    Q_OBJECT

public:
    explicit MonthAxisFormatter(const QStringList &labels, QObject *parent = nullptr);

protected:
    QValue3DAxisFormatter *createNewInstance() const override;
    void populateCopy(QValue3DAxisFormatter &copy) const override;
    QString stringForValue(qreal value, const QString &format) const override;

private:
    QStringList m_labels;
};
