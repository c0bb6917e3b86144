#include "attachments/AttachmentFolders.h"

#include <QDir>

#include "data/RuntimeSettings.h"

namespace vrn::AttachmentFolders {
namespace {

namespace Texts {
const QString contractLog = QStringLiteral("ثبت تصاویر قرارداد شماره ");
const QString personLog = QStringLiteral("ثبت تصاویر اشخاص شماره ");
const QString ownerLog = QStringLiteral("ثبت تصاویر مالکین شماره ");
} // namespace Texts

QString prefix(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::Contract:
        return QStringLiteral("Gharardad");
    case AttachmentKind::Person:
        return QStringLiteral("Shakhs");
    case AttachmentKind::OwnerFile:
        break;
    }
    return QStringLiteral("Malek");
}

QString logPrefix(AttachmentKind kind)
{
    switch (kind) {
    case AttachmentKind::Contract:
        return Texts::contractLog;
    case AttachmentKind::Person:
        return Texts::personLog;
    case AttachmentKind::OwnerFile:
        break;
    }
    return Texts::ownerLog;
}

QString withSlash(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

bool holdsFiles(const QString& folder)
{
    const QDir dir(folder);
    return dir.exists() &&
           !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

QString root(const QString& picDir, const QString& home)
{
    QString p = picDir.trimmed();
    if (p.isEmpty())
        p = Defaults::pic_dir;
    if (p == QStringLiteral("~") || p.startsWith(QStringLiteral("~/")))
        return QDir::cleanPath(home + p.mid(1));
    if (isRealFolder(p))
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

bool isRealFolder(const QString& folder)
{
    // ":" starts Qt's resource paths.
    return !folder.isEmpty() && !folder.startsWith(QLatin1Char(':')) && QDir::isAbsolutePath(folder);
}

AttachmentKind kindOfToken(const QString& token)
{
    if (token == QStringLiteral("Ashkhas"))
        return AttachmentKind::Person;
    if (token == QStringLiteral("Gharardad"))
        return AttachmentKind::Contract;
    return AttachmentKind::OwnerFile;
}

qint64 nextRecordNumber(AttachmentKind kind, TDatabase& db)
{
    QString sql;
    switch (kind) {
    case AttachmentKind::Contract:
        sql = QStringLiteral("SELECT MAX(id_gharardad) FROM gharardad");
        break;
    case AttachmentKind::Person:
        sql = QStringLiteral("SELECT MAX(id_ashkhas) FROM ashkhas");
        break;
    case AttachmentKind::OwnerFile:
        sql = QStringLiteral("SELECT MAX(id_malekin) FROM malekin");
        break;
    }
    const QVariant newest = db.scalar(sql);
    return newest.isNull() ? 0 : newest.toLongLong() + 1;
}

Resolved resolve(AttachmentKind kind, qint64 recordId, const QString& currentFolder, const QString& root,
                 TDatabase& db)
{
    // A record keeps the folder it stores, or the one chosen by an earlier attachment in the same window.
    if (isRealFolder(currentFolder))
        return {withSlash(currentFolder),
                recordId > 0 ? logPrefix(kind) + QString::number(recordId) : QString()};
    const qint64 number = recordId > 0 ? recordId : nextRecordNumber(kind, db);
    const QString base = root + QLatin1Char('/') + prefix(kind) + QString::number(number);
    // A folder that already holds files belongs to another record: two new records can get the same
    // number (another workstation, or one not saved after attaching), and the one saved under another
    // id keeps the folder its number named.
    QString folder = base;
    for (int n = 2; holdsFiles(folder); ++n)
        folder = base + QLatin1Char('_') + QString::number(n);
    return {withSlash(folder), logPrefix(kind) + QString::number(number)};
}

int progressPercent(int done, int count)
{
    if (count <= 0)
        return 0;
    const qint64 numerator = qint64(done) * 100;
    qint64 q = numerator / count;
    const qint64 r = numerator % count;
    if (2 * r > count || (2 * r == count && q % 2 != 0))
        ++q;
    return int(q);
}

} // namespace vrn::AttachmentFolders
