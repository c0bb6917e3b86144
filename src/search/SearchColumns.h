// The designed columns of the result grids over persons, owners' files and applicants' requests.
#pragma once

#include <QList>
#include <QString>

namespace vrn {

struct GridColumn
{
    QString name;
    QString title;
    bool shown;
    int width;        // 0: the grid's default width
    bool titleButton; // a title click sorts by it
    bool money;       // shown as "###,###"
};

namespace SearchColumns {

// ashkhas, in the grid's order.
const QList<GridColumn>& persons();
// malekin, every column.
const QList<GridColumn>& owners();
// motaghaziyan, every column.
const QList<GridColumn>& requests();

} // namespace SearchColumns
} // namespace vrn
