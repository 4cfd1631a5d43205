/*
 * Sends each message box through a replaceable presenter: current returns the installed one, or
 * else a static BoxPresenter. BoxPresenter builds a modal QMessageBox over the active window,
 * captions its buttons with the texts loaded from the language file, and maps the button clicked
 * to ResultOk, ResultYes or ResultNo.
 */
#include "messagepresenter.h"

#include "appstate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Not owned; null means the QMessageBox presenter.
MessagePresenter *installedPresenter = nullptr;

QMessageBox::Icon boxIcon(MessagePresenter::Icon icon)
{
    switch (icon) {
    case MessagePresenter::Icon::Error:
        return QMessageBox::Critical;
    case MessagePresenter::Icon::Exclamation:
        return QMessageBox::Warning;
    case MessagePresenter::Icon::Information:
        return QMessageBox::Information;
    case MessagePresenter::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The box's buttons speak the language of the language file, not the toolkit's.
void setCaption(QAbstractButton *button, const QString &buttonKey)
{
    // An empty caption leaves Qt's own text on the button.
    const QString caption = AppState::instance().texts.button(buttonKey);
    if (button && !caption.isEmpty())
        button->setText(caption);
}

} // namespace

MessagePresenter &MessagePresenter::current()
{
    // Created on first use and kept until the program ends.
    static BoxPresenter boxes;
    return installedPresenter ? *installedPresenter : boxes;
}

void MessagePresenter::install(MessagePresenter *presenter)
{
    installedPresenter = presenter;
}

int BoxPresenter::present(Icon icon, Buttons buttons, const QString &title, const QString &text)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    if (buttons != Buttons::Ok) {
        QAbstractButton *yes = box.addButton(QMessageBox::Yes);
        QAbstractButton *no = box.addButton(QMessageBox::No);
        // YesNoDefaultNo makes No the default, so Enter answers No.
        box.setDefaultButton(buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        // Escape and the close button of the title bar say No.
        box.setEscapeButton(no);
        setCaption(yes, QStringLiteral("Si"));
        setCaption(no, QStringLiteral("No"));
        box.exec();
        // Any outcome but a click on Yes, such as Escape or closing the box, counts as No.
        return box.clickedButton() == yes ? ResultYes : ResultNo;
    }
    // An OK box returns ResultOk however it is closed.
    box.setStandardButtons(QMessageBox::Ok);
    setCaption(box.button(QMessageBox::Ok), QStringLiteral("OK"));
    box.exec();
    return ResultOk;
}
