// Matching files and requests both ways.
#include "search/Matching.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include "applicants/RequestStore.h"
#include "common/Messages.h"
#include "common/NumberEdit.h"
#include "common/RightsGuard.h"
#include "owners/OwnerFileStore.h"
#include "search/ResultActions.h"
#include "search/jostojoo_pish_malekin.h"

namespace vrn {
namespace {

using namespace CriteriaWords;

// A stored price as criterion text; null and 0 state no price.
QString priceText(const QVariant& value)
{
    return value.isNull() || value.toLongLong() == 0 ? QString() : QString::number(value.toLongLong());
}

// A stored free-text size as criterion text: its first run of digits, read as the searches read stored
// sizes (a run above the largest 64-bit number is that number); nothing without digits.
QString sizeText(const QVariant& value)
{
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (value.isNull() || !NumberEdit::asciiDigits(value.toString()).contains(digit))
        return {};
    return QString::number(*RowTests::storedSize(value));
}

// A type of none of the nine words (another kind) is searched as "سایر".
QString typeText(const QVariant& value)
{
    const QString type = value.toString();
    return namedTypes().contains(type) ? type : other;
}

std::optional<QSqlRecord> readOrSay(bool file, qint64 id)
{
    std::optional<QSqlRecord> record = file ? OwnerFileStore().read(id) : RequestStore().read(id);
    if (!record)
        Messages::warning(ResultTexts::missing);
    return record;
}

// The criteria window's defaults and the side, deal, type and states a record implies; null, after the
// refusal, for an account without the advanced search's right.
TF_jostojoo_pish_malekin* freshCriteria(const QString& side, const QString& deal, const QString& type)
{
    if (!RightsGuard::allowsWindow<TF_jostojoo_pish_malekin>())
        return nullptr;
    TF_jostojoo_pish_malekin* w = TF_jostojoo_pish_malekin::open();
    w->selectExact(QStringLiteral("jos_file"), side);
    w->selectExact(QStringLiteral("moamele"), deal);
    w->selectExact(QStringLiteral("melk"), type);
    w->selectExact(QStringLiteral("vaziyat_arshiv"), notArchived);
    w->selectExact(QStringLiteral("vaziyat_gharardad"), notUnderContract);
    return w;
}

} // namespace

bool mavared_malekin(const QString& id)
{
    const std::optional<QSqlRecord> file = readOrSay(true, id.toLongLong());
    if (!file)
        return false;
    const QString deal = file->value(QStringLiteral("moamele_type")).toString();
    TF_jostojoo_pish_malekin* w =
        freshCriteria(applicants, deal == sale ? purchase : deal, typeText(file->value(QStringLiteral("melk_type"))));
    if (!w)
        return false;
    const QVariant villa = file->value(QStringLiteral("villa_type"));
    if (!villa.isNull())
        w->selectExact(QStringLiteral("vila_type"), villa.toString());
    // A file is one point: its value as both bounds.
    const auto point = [&](const QString& name, const QString& text) {
        w->setEditText(QStringLiteral("min_") + name, text);
        w->setEditText(QStringLiteral("max_") + name, text);
    };
    point(QStringLiteral("fee_kol"), priceText(file->value(QStringLiteral("fee_kol"))));
    point(QStringLiteral("fee_metri"), priceText(file->value(QStringLiteral("fee_metri"))));
    point(QStringLiteral("s_zamin"), sizeText(file->value(QStringLiteral("s_zamin"))));
    point(QStringLiteral("zirbana"), sizeText(file->value(QStringLiteral("zirbana"))));
    w->setFromFile(true);
    w->BitBtn8Click();
    w->endMatching();
    w->close();
    return true;
}

bool mavared_motaghaziyan(const QString& id)
{
    const std::optional<QSqlRecord> request = readOrSay(false, id.toLongLong());
    if (!request)
        return false;
    const QString deal = request->value(QStringLiteral("moamele_type")).toString();
    TF_jostojoo_pish_malekin* w = freshCriteria(owners,
                                                deal == purchase      ? sale
                                                : deal == prePurchase ? preSale
                                                                      : deal,
                                                typeText(request->value(QStringLiteral("melk_type"))));
    if (!w)
        return false;
    for (const char* name : {"min_fee_kol", "max_fee_kol", "min_fee_metri", "max_fee_metri"})
        w->setEditText(QLatin1String(name), priceText(request->value(QLatin1String(name))));
    for (const char* name : {"min_s_zamin", "max_s_zamin", "min_zirbana", "max_zirbana"})
        w->setEditText(QLatin1String(name), sizeText(request->value(QLatin1String(name))));
    w->setFromRequest(request->value(QStringLiteral("villa_type")));
    w->BitBtn8Click();
    w->endMatching();
    return true;
}

} // namespace vrn
