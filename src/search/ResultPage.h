// A page of a results window: heading and record count above the grid, the toolbox beside it.
#pragma once

#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace vrn {

class ResultGrid;

// Builds the page around grid (made without a parent); the toolbox's last button sits at the bottom
// edge. count receives the count label (initially "0").
QWidget* resultPage(const QString& name, const QString& heading, const QString& headingName,
                    const QString& countName, ResultGrid* grid, const QList<QPushButton*>& tools, QLabel*& count);

} // namespace vrn
