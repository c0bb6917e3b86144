// Today's reminders and a calendar day's reminders: one window in two configurations.
#pragma once

#include <QWidget>

#include "common/ReminderSteps.h"
#include "data/TickedQueryModel.h"

class QLabel;
class QTableView;

namespace vrn {

class DateLists;
class ReminderRows;

class ReminderSpanWindow : public QWidget
{
    Q_OBJECT
public:
    enum class Span { AroundToday, OneDay };

    // Runs the search: the span into the hidden lists, the rows into the grid, the date into tarikh.
    void yaftan_yadavari_emrooz();
    TickedQueryModel* model() const { return m_model; }

protected:
    ReminderSpanWindow(Span span, const QString& heading, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // The day window's day: both ends of its span.
    void setDay(const ShamsiDay& day);

private:
    Span m_span;
    ShamsiDay m_day;
    TickedQueryModel* m_model;
    QLabel* m_tarikh;
    DateLists* m_first;
    DateLists* m_last;
    QTableView* m_grid;
    ReminderRows* m_rows;
};

// Today's reminders: from yadavari_ghabl days before today to yadavari_baad days after it.
class TF_Yadavari_namayesh : public ReminderSpanWindow
{
    Q_OBJECT
public:
    explicit TF_Yadavari_namayesh(QWidget* parent = nullptr);

    // A fresh instance shown non-modally (the list's button).
    static TF_Yadavari_namayesh* openFresh();
    // After login: the current instance searches and, when its span holds a reminder, shows modally.
    static bool showAfterLogin();
};

} // namespace vrn
