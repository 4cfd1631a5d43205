#pragma once

#include <QString>

class QWidget;

// Shows one message box. The program uses the QMessageBox presenter; tests install their own
// that records what would be shown and answers at once, so no test waits on a modal box.
class MessagePresenter
{
public:
    enum class Icon { None, Error, Exclamation, Information };
    // YesNoDefaultNo: a question whose Enter says No, for an answer that loses data.
    enum class Buttons { Ok, YesNo, YesNoDefaultNo };

    // Result codes of the boxes, as the callers compare them.
    static constexpr int ResultNone = 0;
    static constexpr int ResultOk = 1;
    static constexpr int ResultYes = 6;
    static constexpr int ResultNo = 7;

    virtual ~MessagePresenter() = default;

    // Returns ResultOk for an OK box, ResultYes or ResultNo for a question (ResultNo also when
    // the box is closed or left with Escape).
    virtual int present(Icon icon, Buttons buttons, const QString &title, const QString &text) = 0;

    // The presenter in use; the QMessageBox one unless a test installed another.
    static MessagePresenter &current();
    // Installs a presenter (not owned); nullptr puts the QMessageBox one back.
    static void install(MessagePresenter *presenter);
};

// The presenter of the running program: a modal QMessageBox over the active window.
class BoxPresenter : public MessagePresenter
{
public:
    int present(Icon icon, Buttons buttons, const QString &title, const QString &text) override;
};
