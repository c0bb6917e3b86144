// What every benchmark area shares: options, timing, reporting and the area registry.
#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "data/Database.h"

namespace vrn::bench {

// "--name N" options of the command line; each area reads its own with a default.
struct Options
{
    QHash<QString, QString> values;
    int number(const QString& name, int fallback) const;
    QString text(const QString& name, const QString& fallback) const;
};

// Median of five runs, in milliseconds.
double measure(const std::function<void()>& work);
// bare < 0: no bare statement gives the same rows in one go. Prints the ratio otherwise.
void report(const char* what, double program, double bare = -1);
int count(TDatabase& db, const QString& table);
// The server's sequence table seq_1_to_n (n at least 1).
QString seq(int n);

// One area of the benchmark: fills its tables (skipping what is there) and prints its timings.
struct Area
{
    QString name;
    std::function<void(TDatabase&, const Options&)> generate;
    std::function<void(TDatabase&, const Options&)> run;
    int order = 100; // areas generate and run in this order (persons and files first)
};

QList<Area>& areas();

// Registers an area from a file-level static: static Register r({...});
struct Register
{
    explicit Register(const Area& area) { areas().append(area); }
};

} // namespace vrn::bench
