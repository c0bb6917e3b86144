// The advanced contract search: text and ranges, a grid with ticks, opening, pictures and SMS.
#pragma once

#include <QList>
#include <QWidget>

#include "contracts/ContractStore.h"
#include "data/TickedQueryModel.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace vrn {

class DateLists;
class NumberEdit;

class TF_jostojoo_pish_gharardad : public QWidget
{
    Q_OBJECT
public:
    explicit TF_jostojoo_pish_gharardad(QWidget* parent = nullptr);

    // The one window of the run, made at its first showing; its filters keep their values. It stands
    // behind the right of opener (the contract window), or the advanced search's when none is given.
    static TF_jostojoo_pish_gharardad* showInstance(const QWidget* opener = nullptr);
    static TF_jostojoo_pish_gharardad* instance();
    static void hideInstance();

    TickedQueryModel* model() const { return m_model; }

    // The handlers, public for tests.
    void BitBtn8Click();
    void BitBtn6Click();
    void BitBtn5Click();
    void BitBtn18Click();
    void openCurrent(bool readOnly);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The filter panel's values; false after a message when a bound is no whole number.
    bool readFilter(ContractFilter& f);
    // The search's condition and the filter row's, on the list.
    void applyConditions();
    qint64 currentId() const;
    void placeFilterRow();

    QLineEdit* m_text;
    NumberEdit* m_bounds[6];
    QCheckBox* m_checks[4];
    DateLists* m_dates[4];
    QTableView* m_grid;
    TickedQueryModel* m_model;
    QWidget* m_filterRow;
    QList<QLineEdit*> m_columnFilters; // one per column, null for hidden ones
    Condition m_condition;
};

} // namespace vrn
