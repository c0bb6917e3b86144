/*
 * Keeps two header states per section: the designed one in memory, taken when a header is
 * attached, and the user's in an ini file between open and close. Without an open store, save and
 * sync do nothing.
 */
#include "common/GridLayouts.h"

#include <memory>

#include <QHash>
#include <QHeaderView>
#include <QSettings>

namespace vrn::GridLayouts {
namespace {
std::unique_ptr<QSettings>& store()
{
    static std::unique_ptr<QSettings> s;
    return s;
}

QHash<QString, QByteArray>& designed()
{
    static QHash<QString, QByteArray> d;
    return d;
}

const QString stateKey = QStringLiteral("/header");
} // namespace

void open(const QString& path)
{
    store() = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void close()
{
    if (store())
        store()->sync();
    store().reset();
}

void attach(QHeaderView* header, const QString& section)
{
    // Taken before the stored state is applied, or restoreDefault would bring back the user's
    // layout.
    designed().insert(section, header->saveState());
    if (store()) {
        const QByteArray state = store()->value(section + stateKey).toByteArray();
        if (!state.isEmpty())
            header->restoreState(state);
    }
}

void save(QHeaderView* header, const QString& section)
{
    if (store())
        store()->setValue(section + stateKey, header->saveState());
}

void sync()
{
    if (store())
        store()->sync();
}

void restoreDefault(QHeaderView* header, const QString& section)
{
    // A section never attached leaves the header as it is; the stored layout is not touched here.
    const auto it = designed().constFind(section);
    if (it != designed().constEnd())
        header->restoreState(*it);
}

} // namespace vrn::GridLayouts
