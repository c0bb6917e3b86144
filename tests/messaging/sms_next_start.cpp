// The program's next start as far as the SMS results an earlier run kept go: opens the database its
// arguments name (server, port, user, password, database), wires the SMS side as the program does, and
// runs until nothing is kept any more or 10 s have passed. Exits 0 when nothing is left kept.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "common/ProgramPaths.h"
#include "data/Database.h"
#include "messaging/SmsWiring.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 6)
        return 2;
    vrn::ConnectionSettings settings;
    settings.server = QString::fromLocal8Bit(argv[1]);
    settings.port = QString::fromLocal8Bit(argv[2]);
    settings.user = QString::fromLocal8Bit(argv[3]);
    settings.password = QString::fromLocal8Bit(argv[4]);
    settings.database = QString::fromLocal8Bit(argv[5]);
    vrn::wireSms();
    vrn::TDatabase::instance().open(settings);
    const QString kept =
        QFileInfo(vrn::ProgramPaths::configFile()).dir().filePath(QStringLiteral("sms-results.json"));
    QElapsedTimer waited;
    waited.start();
    while (QFile::exists(kept) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return QFile::exists(kept) ? 1 : 0;
}
