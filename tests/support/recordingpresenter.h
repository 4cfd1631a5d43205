#pragma once

#include "settings/messagepresenter.h"

#include <QList>
#include <QString>

// Stands in for the message boxes in tests: records every box that would be shown and answers
// questions from a queue (Yes when the queue is empty). Installs itself while it lives.
class RecordingPresenter : public MessagePresenter
{
public:
    struct Box
    {
        Icon icon;
        Buttons buttons;
        QString title;
        QString text;
    };

    RecordingPresenter();
    ~RecordingPresenter() override;

    int present(Icon icon, Buttons buttons, const QString &title, const QString &text) override;

    void answer(int result) { m_answers << result; }

    QList<Box> boxes;

private:
    QList<int> m_answers;
};
