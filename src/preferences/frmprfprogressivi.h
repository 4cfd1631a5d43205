#pragma once

#include "preferencedialog.h"

#include <QList>

// The counters of the document types: one line per type (ids 1 to 6) with its description and
// the last number used this year, which the next new document of that type follows.
class frmPrfProgressivi : public PreferenceDialog
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmPrfProgressivi");
    // The lines of the dialog, one for each of the document types 1 to 6.
    static constexpr int Lines = 6;
    // Numbers have at most six digits, as on the documents.
    static constexpr int NumberLength = 6;

    explicit frmPrfProgressivi(QWidget *parent = nullptr);

    void fnInit(const QVariant &argument = QVariant()) override;
    // The document type of a row of boxes (box(row)).
    qint64 typeOfRow(int row) const { return m_types.value(row); }

    // A number box's text as the counter it sets: the value of its leading digits ("12a" is 12;
    // "", "abc" are 0).
    static QString fnNumberText(const QString &typed);

protected:
    QList<Row> fnRows() override;
    bool fnValidate() override;
    bool fnWrite() override;
    // The counters are in the database: its failure, in the message of its kind.
    void fnShowWriteFailure() const override;
    bool fnNeedsRestart() const override { return false; }
    QStringList fnHeadings() const override;
    QString fnHelpPage() const override { return QStringLiteral("progressivi.html"); }

private:
    QList<qint64> m_types; // the type of each row
    QStringList m_shown;   // each row's number as read, to write only what was changed
};
