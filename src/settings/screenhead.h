#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class ImageButton;
class QLabel;
class QVBoxLayout;
class QWidget;

// The head of a child screen that is no record editor: the title band, then a row of image
// buttons at the left, and Ctrl+Shift+C closing the screen as the record editor's "Chiudi" does.
struct ScreenHead
{
    QLabel *icon = nullptr;
    QLabel *title = nullptr;
    QHash<QString, ImageButton *> buttons; // by name ("Chiudi")

    // Adds the band and the buttons named, in order, to the screen's outer layout; spacing < 0
    // keeps the layout's own between the buttons.
    static ScreenHead fnBuild(QWidget *screen, QVBoxLayout *outer, const QStringList &names,
                              const std::function<void()> &onClose, int spacing = -1);
};
