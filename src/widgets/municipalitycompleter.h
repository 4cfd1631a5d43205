#pragma once

#include "data/comuni.h"

#include <QCompleter>
#include <QList>

class QLineEdit;
class QStringListModel;

// Offers, under a text box, the municipalities and foreign states whose name begins with what
// is typed, ignoring case and accents ("forli" offers "Forlì"); chosen() tells which one the
// user picked, so that the screen can fill the postcode and the province.
class MunicipalityCompleter : public QCompleter
{
    Q_OBJECT

public:
    explicit MunicipalityCompleter(QLineEdit *box);

    // The most names offered at once.
    static constexpr int Offered = 15;

signals:
    void chosen(const mdlComuni::Comune &place);

private:
    void offer(const QString &typed);
    void choose(const QString &name);

    QStringListModel *m_names;
    QList<mdlComuni::Comune> m_offered;
};
