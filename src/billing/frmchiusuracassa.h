#pragma once

#include "billing/closefigures.h"
#include "settings/screen.h"

#include <QHash>
#include <QList>
#include <QWidget>

class ImageButton;
class QChartView;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;
class QTreeWidget;

// The day's close: the figures of the period since the last close (or of the days chosen), the
// cash counted against the cash expected, "Chiudi giornata" that stores the close, the X and Z
// printouts; and the history of the closes with their takings of the last 30 days as a chart,
// reprinted as they were made and exported for the accountant. The rules are mdlChiusure's.
class frmChiusuraCassa : public QWidget, public Screen
{
    Q_OBJECT

public:
    static inline const QString ScreenName = QStringLiteral("frmChiusuraCassa");

    explicit frmChiusuraCassa(QWidget *parent = nullptr);

    // Texts, the open period up to today and its figures, the history of the last 30 days.
    void fnInit(const QVariant &argument = QVariant()) override;
    // Reads the figures of the period chosen again (an X reading).
    void fnCalculate();
    void fnSetPeriod(const QDate &from, const QDate &to);
    // Stores the close of the period shown with the cash counted; true when it was made.
    bool fnCloseDay();
    // The closes whose last day lies in the history's period, newest first.
    void fnRefreshHistory();
    // Writes the history's closes as CSV; false when the file cannot be written.
    bool fnExportCsv(const QString &path);

    // The figures shown: those read (an X reading) or those of the close just made.
    CloseFigures shownFigures() const;
    const QList<CloseFigures> &history() const { return m_history; }
    QChartView *chart() const { return m_chart; }

    void onStampa(bool narrow, Qt::KeyboardModifiers modifiers);
    void onRistampa(bool narrow, Qt::KeyboardModifiers modifiers);
    void onEsportaCsv();
    void onAiuto();
    void onChiudi();

private:
    QWidget *buildCloseTab();
    QWidget *buildCountBox();
    QWidget *buildHistoryTab();
    QPushButton *addButton(const QString &name, const char *key);
    void applyTexts();
    void showFigures();
    void showDrawer();
    void drawChart();
    std::optional<Money> typedCount(bool *valid) const;
    QList<CloseFigures::Pieces> countedPieces() const;
    void countPiecesChanged();

    CloseFigures m_figures;
    QList<CloseFigures> m_history;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QPushButton *> m_commands;
    QLabel *m_icon = nullptr;
    QLabel *m_titleBand = nullptr;
    QTabWidget *m_tabs = nullptr;
    QDateEdit *dtDal = nullptr;
    QDateEdit *dtAl = nullptr;
    QTreeWidget *trwCifre = nullptr;
    QLineEdit *txtContato = nullptr;
    QCheckBox *chkPerTagli = nullptr;
    QWidget *m_piecesBox = nullptr;
    QList<QPair<Money, QSpinBox *>> m_pieces;
    QLabel *lblAttesiValore = nullptr;
    QLabel *lblDifferenzaValore = nullptr;
    QDateEdit *dtStoricoDal = nullptr;
    QDateEdit *dtStoricoAl = nullptr;
    QTableWidget *grdStorico = nullptr;
    QChartView *m_chart = nullptr;
    QHash<QString, ImageButton *> m_buttons;
};
