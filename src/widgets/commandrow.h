#pragma once

#include <QString>

class QHBoxLayout;
class QPushButton;
class QWidget;

// The row of command buttons at the foot of a dialog: Aiuto at the left, OK (the default
// button) and Annulla at the right, named cmdAiuto, cmdOK and cmdAnnulla (OK may take another
// name: "Salva" gives cmdSalva). Only OK answers Enter; the dialog gives the buttons their
// texts and actions.
struct CommandRow
{
    QHBoxLayout *layout = nullptr;
    QPushButton *help = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;

    static CommandRow fnBuild(QWidget *dialog, const QString &okName = QStringLiteral("OK"));
};
