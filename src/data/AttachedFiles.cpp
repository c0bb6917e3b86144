#include "data/AttachedFiles.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/WindowHabits.h"

namespace vrn {
namespace {

namespace Texts {
// Our own: what the close question adds while attached pictures wait for the save.
const QString picturesGo = QStringLiteral(
    "تصاویری که پیوست کرده‌اید هنوز ثبت نشده‌اند و با بستن پنجره "
    "پیوست نمی‌شوند؛ فایل‌های اصلی شما دست نمی‌خورند.");
// Our own: what it adds while pictures a save whose answer was lost moved wait for a save that is told.
const QString picturesMayBeStored = QStringLiteral(
    "معلوم نیست تصاویری که پیوست کرده‌اید با پرونده ثبت شده باشند؛ با بستن پنجره در پوشه «%1» "
    "می‌مانند.");
// Our own: a replacement the save did not make, as another workstation had replaced the file meanwhile.
const QString keptBeside = QStringLiteral(
    "فایل «%1» در این فاصله در ایستگاه دیگری عوض شده بود و جایگزین نشد؛ فایل شما با نام «%2» کنار "
    "آن ذخیره شد.");
} // namespace Texts

} // namespace

AttachedFiles::AttachedFiles(const QString& table) : m_table(table) {}

AttachedFiles::~AttachedFiles()
{
    discard();
}

void AttachedFiles::load(const QString& aks)
{
    m_stored = aks;
    m_shown = FolderFiles::Shown::in(AttachedFolder::local(aks, AttachedFolder::root()));
}

QString AttachedFiles::kept() const
{
    return m_pending.placement ? m_pending.placement->kept : QString();
}

bool AttachedFiles::waiting() const
{
    if (m_pending.folder.isEmpty())
        return false;
    // A save whose answer was lost moved them into the record's folder and removed their own.
    return kept().isEmpty() || QDir(m_pending.folder).exists();
}

bool AttachedFiles::hasPending() const
{
    return waiting() || !kept().isEmpty();
}

void AttachedFiles::keptIsStored()
{
    if (m_pending.placement)
        m_pending.placement->kept.clear();
    if (!waiting())
        saved();
}

bool AttachedFiles::add(const QString& run, const QList<AttachedFolder::Replacement>& replacing)
{
    if (!waiting()) {
        // What the lost save placed stays told in the placement.
        m_pending.folder = QDir::cleanPath(run) + QLatin1Char('/');
        m_pending.replacing.clear();
    } else {
        const QDir from(run), into(m_pending.folder);
        const QFileInfoList entries = from.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries)
            if (std::rename(QFile::encodeName(entry.filePath()).constData(),
                            QFile::encodeName(into.filePath(entry.fileName())).constData()) != 0)
                return false;
        AttachedFolder::removeNew(run);
    }
    for (const AttachedFolder::Replacement& r : replacing) {
        const auto same = [&r](const AttachedFolder::Replacement& other) { return other.path == r.path; };
        if (std::none_of(m_pending.replacing.cbegin(), m_pending.replacing.cend(), same))
            m_pending.replacing.append(r);
    }
    return true;
}

void AttachedFiles::setPending(const QString& folder)
{
    discard();
    m_pending.folder = folder;
}

void AttachedFiles::saved()
{
    m_keptBeside = m_pending.placement ? m_pending.placement->keptBeside : QList<QPair<QString, QString>>();
    // The save has emptied and removed the folder; one it left goes at a later start.
    if (AttachedFolder::isNew(m_pending.folder, m_table))
        AttachedFolder::release(m_pending.folder);
    m_pending = {};
}

QString AttachedFiles::savedMessage(const QString& message) const
{
    QString text = message;
    for (const auto& [kept, beside] : m_keptBeside)
        text +=
            QLatin1Char('\n') + Texts::keptBeside.arg(isolateLeftToRight(kept), isolateLeftToRight(beside));
    return text;
}

void AttachedFiles::discard()
{
    // Only a folder of waiting copies is ever removed.
    if (AttachedFolder::isNew(m_pending.folder, m_table))
        AttachedFolder::removeNew(m_pending.folder);
    m_pending = {};
}

void AttachedFiles::takeFrom(AttachedFiles& other)
{
    if (&other == this || !other.hasPending())
        return;
    discard();
    m_pending = std::exchange(other.m_pending, {});
}

QString AttachedFiles::closeQuestion(const QString& question) const
{
    QString text = question;
    if (!kept().isEmpty())
        text += QLatin1Char('\n') + Texts::picturesMayBeStored.arg(isolateLeftToRight(
                                        QDir::toNativeSeparators(QDir::cleanPath(kept()))));
    if (waiting())
        text += QLatin1Char('\n') + Texts::picturesGo;
    return text;
}

} // namespace vrn
