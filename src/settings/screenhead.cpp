/*
 * Builds a child screen's head under its outer layout. It adds a screen-kind TitleBand, whose icon
 * and title labels are handed back, then a left-aligned row of ImageButtons kept by the name each
 * reports, and a Ctrl+Shift+C shortcut that calls onClose.
 */
#include "screenhead.h"

#include "imagebutton.h"
#include "titleband.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QVBoxLayout>

ScreenHead ScreenHead::fnBuild(QWidget *screen, QVBoxLayout *outer, const QStringList &names,
                               const std::function<void()> &onClose, int spacing)
{
    ScreenHead head;
    auto *band = new TitleBand(screen, TitleBand::Kind::Screen);
    head.icon = band->icon();
    head.title = band->title();
    outer->addWidget(band);
    auto *bar = new QHBoxLayout;
    if (spacing >= 0)
        bar->setSpacing(spacing);
    for (const QString &name : names) {
        auto *button = new ImageButton(name, screen);
        head.buttons.insert(button->name(), button);
        bar->addWidget(button);
    }
    bar->addStretch();
    outer->addLayout(bar);
    auto *close = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+C")), screen);
    // The shortcut fires only while focus is inside this screen, so several open screens do not
    // compete for the key.
    close->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(close, &QShortcut::activated, screen, onClose);
    return head;
}
