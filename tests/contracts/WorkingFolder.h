// A working folder of the test's own, where a TTMS.sql may take the built-in template's place.
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "contracts/TaxOfficeFile.h"

namespace vrn::test {

class WorkingFolder
{
public:
    WorkingFolder() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

    void writeTemplate(const QByteArray& script) const
    {
        QFile f(m_dir.filePath(TaxOfficeFile::templateFileName()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(script);
    }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

} // namespace vrn::test
