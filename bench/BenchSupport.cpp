// What every benchmark area shares: options, timing, reporting and the area registry.
#include "BenchSupport.h"

#include <algorithm>

#include <QElapsedTimer>

namespace vrn::bench {

int Options::number(const QString& name, int fallback) const
{
    bool ok = false;
    const int n = values.value(name).toInt(&ok);
    return ok ? n : fallback;
}

QString Options::text(const QString& name, const QString& fallback) const
{
    return values.value(name, fallback);
}

// The work runs five times in full, so whatever it writes, deletes or takes from a list happens
// five times. Sorting puts the median at index 2, so one or two slow runs don't move the result.
double measure(const std::function<void()>& work)
{
    QList<double> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        runs << t.nsecsElapsed() / 1e6;
    }
    std::sort(runs.begin(), runs.end());
    return runs.at(2);
}

void report(const char* what, double program, double bare)
{
    if (bare < 0)
        qInfo("%-52s program %9.2f ms", what, program);
    else
        qInfo("%-52s program %9.2f ms   bare SQL %9.2f ms   x%.2f", what, program, bare,
              bare > 0 ? program / bare : 0.0);
}

int count(TDatabase& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt();
}

QString seq(int n)
{
    return QStringLiteral("seq_1_to_%1").arg(std::max(n, 1));
}

QList<Area>& areas()
{
    // Built on the first call, so a file-level Register in another file can append to it whatever
    // order the files' statics are set up in.
    static QList<Area> list;
    return list;
}

} // namespace vrn::bench
