#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A button drawn from the theme's pictures: the face "imgBtnDis<name>" shows the enabled or the
// disabled picture; the active control "imgBtn<name>" on top of it is the clickable one, shows
// the hover picture while the mouse is over it and carries the hand pointer. A disabled button
// takes no clicks and never lights up. Without pictures the button is invisible but still works.
// The faces carry no text: the button writes its caption over them, dark on the enabled face,
// grey on the disabled one and wine red on the lit one, so that the language file names it.
class ImageButton : public QWidget
{
    Q_OBJECT

public:
    // Size of a bar button face; the small field button ("Combo") is ComboSize.
    static constexpr QSize FaceSize{64, 52};
    static constexpr QSize ComboSize{22, 22};

    // pictureName names the faces when they differ from the button's name (the key search
    // button "ID" wears the "Combo" faces). A bar button's caption is the "PULSANTI" text of its
    // name ("DocumentiFiscali" is "Documenti Fiscali"); the small field buttons have none.
    ImageButton(const QString &name, QWidget *parent, const QString &pictureName = QString());

    // The "PULSANTI" key of a bar button's name; empty when the section has none.
    static QString fnCaptionKey(const QString &name);

    QString name() const { return m_name; }
    QLabel *face() const { return m_face; }
    QLabel *active() const { return m_active; }

    // Loads the enabled or disabled face and enables or disables the active control, together.
    void setButtonEnabled(bool enabled);
    bool isButtonEnabled() const;

    void setToolTip(const QString &text);

    QString caption() const { return m_caption; }
    // Writes another caption over the faces (an empty one leaves them bare).
    void setCaption(const QString &caption);

signals:
    void clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString facePath(const QString &state) const;
    void loadFace(QLabel *control, const QString &state);

    QString m_name;
    QString m_pictureName;
    QString m_caption;
    QLabel *m_face;
    QLabel *m_active;
};
