/*
 * Answers the time from one replaceable source, or from the system clock while that source is
 * empty.
 */
#include "common/Clock.h"

namespace vrn::Clock {
namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime now()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

QString timeText()
{
    return now().time().toString(QStringLiteral("HH:mm:ss"));
}

void setSource(std::function<QDateTime()> s)
{
    source() = std::move(s);
}

} // namespace vrn::Clock
