// The open-files dialog answered with the files a test names, and the files of a folder by their bytes.
#pragma once

#include <functional>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

#include "common/Dialogs.h"

namespace vrn::test {

// Installed while it lives: the dialog returns files and remembers how it was asked.
class FileChoice : public DialogHandler
{
public:
    FileChoice() { Dialogs::setHandler(this); }
    ~FileChoice() override { Dialogs::setHandler(nullptr); }
    FileChoice(const FileChoice&) = delete;
    FileChoice& operator=(const FileChoice&) = delete;

    QStringList files;
    QString file; // the one file a single-file dialog returns; empty: cancelled
    QStringList captions;
    QStringList dirs;
    std::function<void()> meanwhile; // what happens while the dialog is up

    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override { return file; }
    QStringList openFileNames(QWidget*, const QString& caption, const QString& dir, const QString&) override
    {
        captions << caption;
        dirs << dir;
        if (meanwhile)
            meanwhile();
        return files;
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
};

// Writes content to path, making its folder; returns path.
inline QString writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return path;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file under folder, hidden ones too, with its bytes, by its path relative to folder.
inline QMap<QString, QByteArray> filesUnder(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// The folders under folder (hidden ones too), by their paths relative to it.
inline QStringList foldersUnder(const QString& folder)
{
    QStringList folders;
    QDirIterator it(folder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << QDir(folder).relativeFilePath(it.next());
    folders.sort();
    return folders;
}

} // namespace vrn::test
