#pragma once

#include "recordeditor.h"

#include <QHash>

#include <functional>

class ImageButton;
class QLineEdit;

// The restaurant's own company data, printed at the head of every document, and the program's
// single account. One fixed row, modified only. The password is never shown nor kept as typed:
// the two password boxes are not bound to the record, and a save writes only a salted hash of
// what was typed (both boxes left empty keep the stored password).
class frmAzienda : public RecordEditor
{
    Q_OBJECT

public:
    explicit frmAzienda(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();
    void fnInit(const QVariant &argument = QVariant()) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideUnusedParts();
    void preparePasswordBoxes();
    ImageButton *addOpenButton(const QString &boxName, const QString &labelKey,
                               const QString &buttonName, const QString &prefix);
    void refreshOpenButtons();
    // Opens the box's address as the shell does; an address that may not be opened says
    // "Formato Dati" naming the box.
    void openAddress(QLineEdit *line, const QString &labelKey, const QString &prefix);
    bool hasStoredPassword() const;
    // The checks that follow the declared ones, in the order the user is told about them.
    bool checkCapAndCredentials();
    bool writeCredentials(qint64 key);
    void clearPasswords();

    QLineEdit *m_password = nullptr;
    QLineEdit *m_confirmation = nullptr;
    QList<QPair<QLineEdit *, ImageButton *>> m_openButtons;
    QHash<ImageButton *, QString> m_openLabels; // the label key each address button is named by
    QHash<QObject *, std::function<void()>>
        m_openers;     // each address box's opening, for Shift+Enter
    QString m_newHash; // of the password just checked; empty: the stored one stays
};
