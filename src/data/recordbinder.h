#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class RecordSource;

// Binds text and check boxes to fields of a record source: they show the current record and,
// while the source is editing or adding, what the user types goes into the record. Showing a
// record is not a user edit and never changes the record.
class RecordBinder : public QObject
{
    Q_OBJECT

public:
    // The field sizes that limit the text boxes are those of table; without one, of the table
    // the source writes to when a box is bound.
    explicit RecordBinder(RecordSource *source, QObject *parent = nullptr);
    RecordBinder(RecordSource *source, const QString &table, QObject *parent = nullptr);

    // A text box takes at most the field's size in characters (TextLimit), or the box's own
    // limit when that is smaller. An amount's box shows its number with that many decimals
    // ("12,50"); other boxes show numbers as they are ("12,5").
    void bind(QLineEdit *box, const QString &field, int decimals = -1);
    void bind(QPlainTextEdit *box, const QString &field);
    void bind(QCheckBox *box, const QString &field);

    // Shows the current record in every bound box.
    void showCurrent();

    // A field's value as a box shows it: numbers with a decimal comma and no thousands dots,
    // dates as dd/mm/yyyy.
    static QString fnDisplayText(const QVariant &value);

private:
    struct Binding
    {
        QWidget *box;
        QString field;
        int decimals = -1;
    };

    void show(const Binding &binding);
    void limitToField(QWidget *box, const QString &field) const;

    RecordSource *m_source;
    QString m_table;
    QList<Binding> m_bindings;
    bool m_showing = false;
};
