// A page of a results window: heading and record count above the grid, the toolbox beside it.
#pragma once

#include <QList>
#include <QString>

class QPushButton;
class QWidget;

namespace vrn {

class ResultGrid;

// Builds the page around grid (made without a parent); the toolbox's last button sits at the bottom
// edge. The count label shows the grid's row count.
QWidget* resultPage(const QString& name, const QString& heading, const QString& headingName,
                    const QString& countName, ResultGrid* grid, const QList<QPushButton*>& tools);

} // namespace vrn
