// The advanced search's two engines: the criteria as one bound condition over malekin or motaghaziyan,
// every row test pushed into the statement, for the results window's paged lists.
#pragma once

#include <QString>
#include <QVariantList>

#include "search/SearchCriteria.h"

namespace vrn {

class PagedQueryModel;

struct SearchCondition
{
    QString where;
    QVariantList values;
};

// Owners' files. Throws Error when a criterion that counts is no number (or a ticked date's part).
SearchCondition search_pish_ma(const SearchCriteria& criteria);
// Applicants' requests.
SearchCondition search_pish_mo(const SearchCriteria& criteria);

namespace AdvancedSearch {
// The stored free-text size's first run of digits as a number (Persian digits counted), null for null.
QString sizeExpression(const QString& column);
// True when the stored free-text size states nothing: null, or no digit of any script.
QString unstatedSize(const QString& column);
// Puts a condition on a model set up by QuickSearch::setUp; takes effect at its next refresh().
void apply(PagedQueryModel& model, const SearchCondition& condition);
} // namespace AdvancedSearch

} // namespace vrn
