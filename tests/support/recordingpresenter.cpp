/*
 * Records each box in the public list and answers it: boxes with only Ok get ResultOk without
 * using the queue, other boxes take the next queued answer or Yes.
 */
#include "recordingpresenter.h"

RecordingPresenter::RecordingPresenter()
{
    MessagePresenter::install(this);
}

RecordingPresenter::~RecordingPresenter()
{
    MessagePresenter::install(nullptr);
}

int RecordingPresenter::present(Icon icon, Buttons buttons, const QString &title,
                                const QString &text)
{
    boxes << Box{icon, buttons, title, text};
    if (buttons == Buttons::Ok)
        return ResultOk;
    return m_answers.isEmpty() ? ResultYes : m_answers.takeFirst();
}
