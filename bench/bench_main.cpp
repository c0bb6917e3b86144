// Fills a database with an office's data at a chosen scale and times the program's operations
// beside the bare SQL giving the same rows.
//   VRN_CONNECTION_FILE=... vrn_bench [--persons N] [--files N] [--log N] [--settings N] [--database NAME]
//   [--areas NAME,NAME] (only those areas)
//   (each area reads further options of its own, see bench_*.cpp)
#include <algorithm>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include "BenchSupport.h"
#include "common/Errors.h"
#include "data/ConnectionSettings.h"

using namespace vrn;
using namespace vrn::bench;

int main(int argc, char* argv[])
{
    // The quick search's typing is timed in its window; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2)
        if (args.at(i).startsWith(QLatin1String("--")))
            options.values.insert(args.at(i).mid(2), args.at(i + 1));
    const QString database = options.text(QStringLiteral("database"), QStringLiteral("vrn_bench"));
    QList<Area> list = areas();
    std::stable_sort(list.begin(), list.end(),
                     [](const Area& a, const Area& b) { return a.order < b.order; });
    const QStringList only =
        options.text(QStringLiteral("areas"), {}).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!only.isEmpty())
        list.removeIf([&](const Area& a) { return !only.contains(a.name); });
    try {
        ConnectionSettings server = ConnectionSettings::fromFile(ConnectionSettings::defaultFilePath());
        TDatabase& db = TDatabase::instance();
        // Filling a million rows is one statement of minutes, not an act of the clerk's.
        db.setNetworkWaitSeconds(60 * 60);
        db.open(server);
        db.exec(QStringLiteral(
                    "CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_persian_ci")
                    .arg(database));
        server.database = database;
        db.open(server);
        QFile schema(QStringLiteral(":/data/schema.sql"));
        schema.open(QIODevice::ReadOnly);
        db.runScript(QString::fromUtf8(schema.readAll()));
        QElapsedTimer t;
        t.start();
        for (const Area& area : list)
            if (area.generate)
                area.generate(db, options);
        qInfo("data ready in %.1f s", t.elapsed() / 1000.0);
        for (const Area& area : list) {
            qInfo("== %s", qPrintable(area.name));
            if (area.run)
                area.run(db, options);
        }
    } catch (const Error& e) {
        qCritical("%s", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
