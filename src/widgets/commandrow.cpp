#include "commandrow.h"

#include <QHBoxLayout>
#include <QPushButton>

CommandRow CommandRow::fnBuild(QWidget *dialog, const QString &okName)
{
    CommandRow row;
    row.layout = new QHBoxLayout;
    row.help = new QPushButton(dialog);
    row.help->setObjectName(QStringLiteral("cmdAiuto"));
    // Help and Annulla are kept from becoming the default button when focused, so Enter still goes
    // to OK.
    row.help->setAutoDefault(false);
    row.ok = new QPushButton(dialog);
    row.ok->setObjectName(QStringLiteral("cmd") + okName);
    row.ok->setDefault(true);
    row.cancel = new QPushButton(dialog);
    row.cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    row.cancel->setAutoDefault(false);
    row.layout->addWidget(row.help);
    row.layout->addStretch(1);
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    return row;
}
