// The check-box half of the amenities dialogs: yes/no amenities of one record as ticks in a grid, the
// dialog's keys and its "ثبت" button. Each entry form owns its own dialog.
#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "data/Database.h"

class QCheckBox;
class QGridLayout;
class QLayout;
class QSqlRecord;
class QVBoxLayout;

namespace vrn::forms {

struct Amenity
{
    QString column; // objectName and stored column; empty: a gap in the grid
    QString caption;
};

class AmenityDialog : public QWidget
{
    Q_OBJECT
public:
    ~AmenityDialog() override;

    // The dialog of this objectName created last; nullptr when it is gone.
    static AmenityDialog* latest(const QString& objectName);

    QCheckBox* check(const QString& column) const { return m_checks.value(column); }
    // The tick columns in tab order.
    QStringList tickColumns() const { return m_columns; }

    // Adds the tick columns but the skipped ones: word columns as "True" or "False", the others -1 or 0.
    void collectChecks(Row& row, const QStringList& skipped = {}) const;
    // Ticks from a stored row as reader reads each value; a missing column leaves its box.
    void fillChecks(const QSqlRecord& row, const std::function<bool(const QVariant&)>& reader);

protected:
    // The ticks in rows of perRow, right to left, in the order given (also the tab order).
    AmenityDialog(QWidget* owner, const QString& objectName, const QList<Amenity>& checks, int perRow,
                  const QStringList& wordColumns);

    // Puts w next in the tab order.
    void chain(QWidget* w);
    // Adds a part below the ticks.
    void addPart(QLayout* part);
    // Adds the "ثبت" button, which hides the dialog, and watches every key. Called once, last.
    void finish();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QString, QCheckBox*> m_checks;
    QStringList m_columns;
    QStringList m_words;
    QWidget* m_previous = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace vrn::forms
