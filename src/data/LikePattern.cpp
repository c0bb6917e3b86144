// LIKE patterns that match typed text literally.
#include "LikePattern.h"

namespace vrn {

QString likeEscape()
{
    return QStringLiteral(" ESCAPE '!'");
}

QString containsPattern(const QString& text)
{
    QString escaped = text;
    // The escape character is doubled before the others are escaped; done last, it would double
    // the marks just added. The text 5%! becomes %5!%!!%.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("!%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("!_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString wildcardPattern(const QString& text)
{
    QString escaped = text;
    // Only the escape character is doubled, so a_b%! becomes %a_b%!!%.
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace vrn
