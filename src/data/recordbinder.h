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
    explicit RecordBinder(RecordSource *source, QObject *parent = nullptr);

    void bind(QLineEdit *box, const QString &field);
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
    };

    void show(const Binding &binding);

    RecordSource *m_source;
    QList<Binding> m_bindings;
    bool m_showing = false;
};
