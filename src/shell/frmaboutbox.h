#pragma once

#include "settings/screen.h"

#include <QDialog>

// The box with the program's name, version and notice.
class frmAboutBox : public QDialog, public Screen
{
    Q_OBJECT

public:
    static inline const QString Version = QStringLiteral("3.0.4");

    explicit frmAboutBox(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;
};
