#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class ReportJob;

// The report designer: the report file's template as text on the left, the first pages it
// prints from the print database's records on the right, redrawn a moment after each change.
// Salva writes the file (the next print uses it), Annulla leaves it as it was.
class frmDesigner : public QDialog
{
    Q_OBJECT

public:
    // The pages shown in the preview; a long list shows its first pages only.
    static constexpr int PreviewPages = 3;

    frmDesigner(ReportJob *job, const QString &reportPath, QWidget *parent = nullptr);

    void fnInit();
    // Renders the edited template again; false (and the error shown) when it is not valid.
    bool fnRefreshPreview();
    bool fnSave();
    int previewPageCount() const { return m_previewPages; }

    void reject() override;

protected:
    // The preview is drawn again to fit the dialog's new size.
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void applyLanguage();
    void loadGraphics();
    void loadFile();
    void showPages();

    ReportJob *m_job;
    QString m_path;
    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_file = nullptr;
    QLabel *m_templateLabel = nullptr;
    QLabel *m_previewLabel = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QScrollArea *m_previewArea = nullptr;
    QVBoxLayout *m_pagesLayout = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer *m_refresh = nullptr;
    int m_previewPages = 0;
};
