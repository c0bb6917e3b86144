// The flushes and renames of files as the system gets them, recorded while a FileSyncs lives: whether a
// file the program told written was on the disk then, whatever a power cut or a pulled drive did next.
#pragma once

#include <QList>
#include <QString>

namespace vrn::test {

class FileSyncs
{
public:
    FileSyncs();
    ~FileSyncs();
    FileSyncs(const FileSyncs&) = delete;
    FileSyncs& operator=(const FileSyncs&) = delete;

    // Empty when target was put in place whole: the file flushed before the rename or link that gave it
    // its name (any time, where nothing did), and its folder flushed after; else what was not done.
    QString wrongPlacing(const QString& target) const;
};

} // namespace vrn::test
