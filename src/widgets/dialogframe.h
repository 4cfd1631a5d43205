#pragma once

#include "commandrow.h"

#include <QString>

class QVBoxLayout;
class QWidget;
class TitleBand;

// The frame every modal dialog shares: the theme's dialog background, the title band with the
// dialog's icon at the top, the dialog's own boxes in `content`, and the command row (Aiuto,
// OK, Annulla) at the foot, whose Aiuto opens the dialog's help page.
struct DialogFrame
{
    QWidget *dialog = nullptr;
    TitleBand *band = nullptr;
    QVBoxLayout *content = nullptr;
    CommandRow buttons;
    QString iconFile; // of the icon folder
    QString helpPage; // of the language folder's help pages; empty: Aiuto is hidden

    // Lays the frame out on dialog, which must not have a layout yet. The OK button takes the
    // name "cmd" + okName and the shared text of that name.
    static DialogFrame fnBuild(QWidget *dialog, const QString &iconFile, const QString &helpPage,
                               const QString &okName = QStringLiteral("OK"));

    // The title (window and band) and the buttons' shared texts.
    void fnApplyTexts(const QString &title) const;
    // The theme background and the icon.
    void fnLoadGraphics() const;

private:
    QString okName;
};
