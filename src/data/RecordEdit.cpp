#include "data/RecordEdit.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <mutex>
#include <optional>

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryFile>

#include "common/Errors.h"
#include "common/FolderFiles.h"
#include "common/WindowHabits.h"
#include "data/RuntimeSettings.h"

namespace vrn {
namespace {

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isEmpty(const QVariant& v)
{
    return v.isNull() || (!isNumber(v) && v.toString().isEmpty());
}

const QVariant* valueIn(const Row& row, const QString& column)
{
    for (const auto& [c, v] : row)
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

namespace Texts {
// Our own: a merge of attached files into the record's folder that failed.
const QString moveFailed = QStringLiteral("فایل «%1» به پوشه «%2» منتقل نشد (%3)؛ تغییری ثبت نشد.");
const QString folderFailed = QStringLiteral("پوشه «%1» ساخته نشد.");
} // namespace Texts

const QString folderColumn = QStringLiteral("aks");
QString shown(const QString& path)
{
    return isolateLeftToRight(QDir::toNativeSeparators(path));
}

bool sameFolder(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

bool sameContent(const QString& a, const QString& b)
{
    QFile x(a), y(b);
    if (x.size() != y.size() || !x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly))
        return false;
    while (!x.atEnd())
        if (x.read(1 << 20) != y.read(1 << 20))
            return false;
    return true;
}

} // namespace

bool sameStoredValue(const QVariant& a, const QVariant& b)
{
    if (isEmpty(a) || isEmpty(b))
        return isEmpty(a) && isEmpty(b);
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toDouble(&okA), y = b.toDouble(&okB);
        if (okA && okB)
            return x == y;
    }
    return a.toString() == b.toString();
}

Row changedColumns(const Row& before, const Row& now)
{
    Row changed;
    for (const auto& [column, value] : now) {
        const QVariant* old = valueIn(before, column);
        if (!old || !sameStoredValue(*old, value))
            changed.append({column, value});
    }
    return changed;
}

bool writeChangedColumns(TDatabase& db, const QString& table, const QString& keyColumn, const QVariant& id,
                         const Row& loaded, const Row& changes)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    QStringList columns{QStringLiteral("`%1`").arg(keyColumn)};
    for (const auto& [column, value] : changes) {
        db.checkIdentifier(column);
        columns << QStringLiteral("`%1`").arg(column);
    }
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM `%2` WHERE `%3` = ? FOR UPDATE")
                              .arg(columns.join(QLatin1Char(',')), table, keyColumn),
                          {id});
    if (!q.next())
        return false;
    Row write;
    for (int i = 0; i < changes.size(); ++i) {
        const auto& [column, value] = changes.at(i);
        const QVariant stored = q.value(i + 1);
        if (sameStoredValue(stored, value))
            continue; // already stored, by this edit's twin at another workstation or by nobody
        const QVariant* before = valueIn(loaded, column);
        if (before && !sameStoredValue(stored, *before))
            throw ChangedElsewhere();
        write.append({column, value});
    }
    if (!write.isEmpty())
        db.update(table, write, keyColumn, id);
    return true;
}

namespace AttachedFolder {
namespace {

// A path of the older Windows program: a drive, or backslashes between its folders.
bool isWindowsPath(const QString& path)
{
    return path.contains(QLatin1Char('\\')) ||
           (path.size() >= 2 && path.at(0).isLetter() && path.at(1) == QLatin1Char(':'));
}

// The last folder name of a Windows path; empty when it names no folder of its own.
QString lastName(const QString& path)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = path.split(separators, Qt::SkipEmptyParts);
    const QString name = parts.isEmpty() ? QString() : parts.last().trimmed();
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral("..") ||
        name.contains(QLatin1Char(':')))
        return {};
    return name;
}

// A LIKE pattern, with '|' as its escape, for any text holding name, in lower case.
QString holdingPattern(const QString& name)
{
    QString literal = name.toLower();
    literal.replace(QLatin1Char('|'), QStringLiteral("||"))
        .replace(QLatin1Char('%'), QStringLiteral("|%"))
        .replace(QLatin1Char('_'), QStringLiteral("|_"));
    return QLatin1Char('%') + literal + QLatin1Char('%');
}

// The folder under root named name whatever its letter case: the one of that very name, else one of the
// name in other letters (the first by name when there are several), else the name as written.
QString inExistingCase(const QString& root, const QString& name)
{
    const QString exact = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (QFileInfo(exact).isDir())
        return exact;
    QString found;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        const QString other = it.fileName();
        if (other.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || other < found))
            found = other;
    }
    return found.isEmpty() ? exact : QDir::cleanPath(root + QLatin1Char('/') + found);
}

QString withSlash(const QString& folder)
{
    const QString clean = QDir::cleanPath(folder);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

// The lock file that marks a waiting folder in use, beside it.
QString markOf(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

// This program's marks, by folder.
std::mutex marksMutex;
QHash<QString, std::shared_ptr<QLockFile>>& marks()
{
    static QHash<QString, std::shared_ptr<QLockFile>> held;
    return held;
}

// The record number a folder is named from ("Shakhs12", "Shakhs12_2"); nothing for any other name.
std::optional<qint64> numberOf(const QString& folder, const QString& table)
{
    static const QRegularExpression number(QStringLiteral("^(\\d+)(_\\d+)?$"));
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    const QString p = prefix(table);
    if (!name.startsWith(p))
        return std::nullopt;
    const QRegularExpressionMatch m = number.match(name.mid(p.size()));
    bool ok = false;
    const qint64 n = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

QString root(const QString& picDir, const QString& home)
{
    QString p = picDir.trimmed();
    if (p.isEmpty())
        p = Defaults::pic_dir;
    if (p == QStringLiteral("~") || p.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(home + p.mid(1));
    if (isReal(p))
        return QDir::cleanPath(p);
    QString rest = p;
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (rest.size() >= 2 && rest.at(0).isLetter() && rest.at(1) == QLatin1Char(':'))
        rest = rest.mid(2);
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    rest = QDir::cleanPath(rest);
    // Nothing left, or only climbing out of home: the default's folder name under home.
    if (rest.isEmpty() || rest == QStringLiteral(".") || rest.startsWith(QStringLiteral("..")))
        return p == Defaults::pic_dir ? QDir::cleanPath(home) : root(Defaults::pic_dir, home);
    return QDir::cleanPath(home + QLatin1Char('/') + rest);
}

QString root()
{
    return root(runtimeSettings().general.pic_dir, QDir::homePath());
}

QString prefix(const QString& table)
{
    if (table == QStringLiteral("ashkhas"))
        return QStringLiteral("Shakhs");
    if (table == QStringLiteral("gharardad"))
        return QStringLiteral("Gharardad");
    return QStringLiteral("Malek");
}

bool isReal(const QString& folder)
{
    // ":" starts Qt's resource paths.
    return !folder.isEmpty() && !folder.startsWith(QLatin1Char(':')) && QDir::isAbsolutePath(folder);
}

QString local(const QString& aks, const QString& root)
{
    if (isReal(aks))
        return QDir::cleanPath(aks);
    if (!isWindowsPath(aks))
        return {};
    const QString name = lastName(aks);
    return name.isEmpty() ? QString() : inExistingCase(root, name);
}

bool names(const QString& aks, const QString& folder, const QString& root)
{
    const QString clean = QDir::cleanPath(folder);
    if (isReal(aks))
        return QDir::cleanPath(aks) == clean;
    if (!isWindowsPath(aks))
        return false;
    const QString name = lastName(aks);
    const QFileInfo info(clean);
    return !name.isEmpty() && info.path() == QDir::cleanPath(root) &&
           info.fileName().compare(name, Qt::CaseInsensitive) == 0;
}

bool isNamedFrom(const QString& folder, const QString& table, qint64 id)
{
    return numberOf(folder, table) == id;
}

bool namedByAnother(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
                    const QString& folder)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    const QString clean = QDir::cleanPath(folder);
    const QString root = QFileInfo(clean).path();
    // The rows whose aks holds the folder's name in any letter case; names() decides, by the rule every
    // reader uses.
    QSqlQuery q =
        db.exec(QStringLiteral("SELECT `%3` FROM `%1` WHERE `%2` <> ? AND LOWER(`%3`) LIKE ? ESCAPE '|'")
                    .arg(table, keyColumn, folderColumn),
                {id, holdingPattern(QFileInfo(clean).fileName())});
    while (q.next())
        if (names(q.value(0).toString(), clean, root))
            return true;
    return false;
}

QString makeNew(const QString& root, const QString& table)
{
    if (!QDir().mkpath(root))
        return {};
    static const QString letters =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = prefix(table) + QStringLiteral("-new-");
        for (int i = 0; i < 6; ++i)
            name += letters.at(QRandomGenerator::global()->bounded(int(letters.size())));
        const QString folder = QDir::cleanPath(root + QLatin1Char('/') + name);
        // Marked before it is made: a program cleaning up never finds it unmarked.
        auto mark = std::make_shared<QLockFile>(markOf(folder));
        mark->setStaleLockTime(0);
        if (!mark->tryLock(0))
            continue;
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0) {
            const int error = errno;
            mark->unlock();
            if (error == EEXIST)
                continue;
            return {};
        }
        std::lock_guard lock(marksMutex);
        marks().insert(folder, std::move(mark));
        return folder;
    }
    return {};
}

bool isNew(const QString& folder, const QString& table)
{
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return isReal(folder) && name.startsWith(prefix(table) + QStringLiteral("-new-"));
}

void removeNew(const QString& folder)
{
    QDir(folder).removeRecursively();
    release(folder);
}

void release(const QString& folder)
{
    std::shared_ptr<QLockFile> mark;
    {
        std::lock_guard lock(marksMutex);
        mark = marks().take(QDir::cleanPath(folder));
    }
    if (mark)
        mark->unlock();
}

void removeLeftWaiting(const QString& root)
{
    QStringList patterns;
    for (const char* table : {"ashkhas", "malekin", "gharardad"}) {
        const QString waiting = prefix(QString::fromLatin1(table)) + QStringLiteral("-new-*");
        patterns << waiting << QLatin1Char('.') + waiting + QStringLiteral(".lock");
    }
    QDirIterator it(root, patterns,
                    QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden | QDir::CaseSensitive);
    while (it.hasNext()) {
        it.next();
        const QFileInfo entry = it.fileInfo();
        if (entry.isSymLink())
            continue;
        const bool mark = entry.fileName().startsWith(QLatin1Char('.'));
        if (mark != entry.isFile())
            continue;
        // A mark left alone names its folder.
        const QString folder =
            mark ? entry.dir().filePath(entry.fileName().mid(1).chopped(5)) : entry.filePath();
        // Taken only when no running program of this computer holds it (the lock file names the program
        // and the computer); another computer's is never taken.
        QLockFile lock(markOf(folder));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue;
        if (QFileInfo(folder).isDir())
            QDir(folder).removeRecursively();
        lock.unlock();
    }
}

QString own(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id, const QString& root)
{
    const QString base = QDir::cleanPath(root + QLatin1Char('/') + prefix(table) + QString::number(id));
    const auto taken = [&](const QString& folder) {
        const QDir dir(folder);
        return (dir.exists() &&
                !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) ||
               namedByAnother(db, table, keyColumn, id, folder);
    };
    QString folder = base;
    for (int n = 2; taken(folder); ++n)
        folder = base + QLatin1Char('_') + QString::number(n);
    return folder;
}

Placed::Placed(Placed&& other) noexcept
    : folder(std::move(other.folder)), m_moves(std::move(other.m_moves)),
      m_placement(std::move(other.m_placement)), m_keptBeside(std::move(other.m_keptBeside)),
      m_twins(std::move(other.m_twins)), m_sources(std::move(other.m_sources)),
      m_made(std::move(other.m_made)), m_target(std::move(other.m_target))
{
    other.m_moves.clear();
    other.m_keptBeside.clear();
    other.m_twins.clear();
    other.m_sources.clear();
    other.m_made.clear();
    other.m_target.clear();
}

Placed::~Placed()
{
    undo();
}

void Placed::keep()
{
    for (const QString& twin : std::as_const(m_twins))
        QFile::remove(twin);
    for (const Move& move : std::as_const(m_moves))
        if (move.replaced)
            QFile::remove(move.to);
    // The emptied folders go, and with a waiting folder its mark.
    for (const QString& source : std::as_const(m_sources))
        if (QDir().rmdir(source))
            release(source);
    if (m_placement)
        m_placement->keptBeside = m_keptBeside;
    m_moves.clear();
    m_keptBeside.clear();
    m_twins.clear();
    m_sources.clear();
    m_made.clear();
    m_target.clear();
}

void Placed::commit(Transaction& t)
{
    try {
        t.commit();
    } catch (const MayBeStored&) {
        if (m_placement && !m_target.isEmpty())
            m_placement->kept = withSlash(m_target);
        keep();
        throw;
    }
    keep();
}

void Placed::undo()
{
    for (const QString& source : std::as_const(m_sources))
        QDir().mkpath(source);
    for (auto it = m_moves.crbegin(); it != m_moves.crend(); ++it)
        FolderFiles::moveEntry(it->to, it->from);
    if (!m_made.isEmpty())
        QDir().rmdir(m_made);
    m_moves.clear();
    m_keptBeside.clear();
    m_twins.clear();
    m_sources.clear();
    m_made.clear();
    m_target.clear();
}

void Placed::moveEntries(const QString& from, const QString& to, const QList<Replacement>& replacing)
{
    const QDir source(from);
    if (!source.exists())
        return;
    const QFileInfoList entries =
        source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    m_sources << from;
    if (entries.isEmpty())
        return;
    if (!QDir(to).exists()) {
        if (!QDir().mkpath(to))
            throw Error(Texts::folderFailed.arg(shown(to)));
        m_made = to;
    }
    m_target = to;
    const QDir target(to);
    const auto fail = [&](const QString& name, const FolderFiles::Failure& failure) {
        undo();
        throw Error(
            Texts::moveFailed.arg(isolateLeftToRight(name), shown(to), FolderFiles::reasonOf(failure)));
    };
    for (const QFileInfo& entry : entries) {
        const QString there = QDir::cleanPath(target.filePath(entry.fileName()));
        FolderFiles::Failure failure;
        // The clerk's confirmed replacement, decided again now: only the version the clerk was shown
        // is set aside (removed once the save commits) for this file to take its place.
        const auto agreed = std::find_if(replacing.cbegin(), replacing.cend(), [&](const Replacement& r) {
            return QDir::cleanPath(r.path) == there;
        });
        if (agreed != replacing.cend() && entry.isFile() && QFileInfo(there).isFile() &&
            !QFileInfo(there).isSymLink() && FolderFiles::stampOf(there) == agreed->stamp) {
            QTemporaryFile aside(target.filePath(QStringLiteral(".part-XXXXXX")));
            if (!aside.open())
                fail(entry.fileName(), {errno, false});
            aside.setAutoRemove(false);
            const QString asidePath = aside.fileName();
            aside.close();
            if (std::rename(QFile::encodeName(there).constData(), QFile::encodeName(asidePath).constData()) !=
                0) {
                const int error = errno;
                QFile::remove(asidePath);
                fail(entry.fileName(), {error, false});
            }
            m_moves.append({there, asidePath, true});
        } else if (entry.isFile() && !entry.isSymLink() && QFileInfo(there).isFile() &&
                   sameContent(entry.filePath(), there)) {
            m_twins << entry.filePath();
            continue;
        }
        const QString name = FolderFiles::freeName(target, entry.fileName());
        const QString into = target.filePath(name);
        if (!FolderFiles::moveEntry(entry.filePath(), into, &failure))
            fail(entry.fileName(), failure);
        m_moves.append({entry.filePath(), into});
        // Agreed to replace, but another workstation's version has taken the place of the one shown.
        if (agreed != replacing.cend() && name != entry.fileName())
            m_keptBeside.append({entry.fileName(), name});
    }
}

namespace {

// Whether the folder a lost save of record id's window moved files into may be the record's: named from
// the record, or from a number no record holds (a new record whose insert the server never committed,
// saved again under another number), and named by no other record.
bool keptFor(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id, const QString& kept)
{
    const std::optional<qint64> number = numberOf(kept, table);
    if (!number)
        return false;
    if (*number != id &&
        !db.scalar(QStringLiteral("SELECT 1 FROM `%1` WHERE `%2` = ?").arg(table, keyColumn), {*number})
             .isNull())
        return false;
    return !namedByAnother(db, table, keyColumn, id, kept);
}

} // namespace

Placed write(TDatabase& db, const QString& table, const QString& keyColumn, qint64 id,
             const Pending& attached)
{
    db.checkIdentifier(table);
    db.checkIdentifier(keyColumn);
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT `%1` FROM `%2` WHERE `%3` = ? FOR UPDATE").arg(folderColumn, table, keyColumn),
        {id});
    Placed placed;
    placed.m_placement = attached.placement;
    if (!q.next())
        return placed;
    const QString stored = q.value(0).toString();
    placed.folder = stored;
    const QString& from = attached.folder;
    const bool waiting = isNew(from, table);
    if (from.isEmpty() || (!waiting && isReal(stored) && sameFolder(stored, from)))
        return placed;
    const QString root = QFileInfo(QDir::cleanPath(from)).path();
    // The folder the record names: its own, or an older office's mapped under the attachments folder.
    const QString named = local(stored, root);
    if (waiting) {
        // Files attached before the record had its number, or before this save: into the folder the
        // record names, else its own, which it then names: the one an earlier save whose answer was lost
        // moved the window's files into, while it is still no other record's.
        const bool ownFolder = named.isEmpty() || isNew(named, table);
        const QString kept = attached.placement ? attached.placement->kept : QString();
        const bool keptIsOurs = !kept.isEmpty() && !sameFolder(kept, named) &&
                                sameFolder(QFileInfo(QDir::cleanPath(kept)).path(), root) &&
                                keptFor(db, table, keyColumn, id, kept);
        QString target = named;
        if (ownFolder)
            target = keptIsOurs ? QDir::cleanPath(kept) : own(db, table, keyColumn, id, root);
        else if (keptIsOurs)
            // Another workstation named a folder of the record meanwhile: the lost save's files join it.
            placed.moveEntries(kept, target, attached.replacing);
        placed.moveEntries(from, target, attached.replacing);
        if (ownFolder) {
            placed.folder = withSlash(target);
            db.update(table, {{folderColumn, placed.folder}}, keyColumn, id);
        }
        return placed;
    }
    // None yet or the placeholder: the folder that holds the files now.
    if (named.isEmpty()) {
        db.update(table, {{folderColumn, from}}, keyColumn, id);
        placed.folder = from;
        return placed;
    }
    if (sameFolder(named, from))
        return placed;
    // Another workstation attached into a folder of its own and saved first: this one's files join
    // them, when the folder is this record's own and no other record's.
    if (!isNamedFrom(from, table, id) || namedByAnother(db, table, keyColumn, id, from))
        throw ChangedElsewhere();
    placed.moveEntries(from, named, attached.replacing);
    return placed;
}

} // namespace AttachedFolder

} // namespace vrn
