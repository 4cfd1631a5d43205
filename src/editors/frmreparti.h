#pragma once

#include "recordeditor.h"

// The printing departments (kitchen, bar, pizza oven): where each one's tickets go and how its
// printer is driven. "Prova" prints a test ticket on the current department's printer and says
// how it went, without holding up the screen while the printer is reached.
class frmReparti : public RecordEditor
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmReparti");

    explicit frmReparti(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();

    // Sends the test ticket of the current department; the message follows when it is done.
    void fnProva();
};
