// Another run of the program for the tests: makes a waiting folder under the folder it is given, marked as
// in use, with a picture in it, prints the folder's path and holds it until it is killed.
#include <cstdio>

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>

#include "data/RecordEdit.h"

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder =
        vrn::AttachedFolder::makeNew(QString::fromLocal8Bit(argv[1]), QStringLiteral("malekin"));
    QFile picture(folder + QStringLiteral("/photo.jpg"));
    if (folder.isEmpty() || !picture.open(QIODevice::WriteOnly) || picture.write("waiting") != 7)
        return 1;
    picture.close();
    std::printf("%s\n", QFile::encodeName(folder).constData());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
