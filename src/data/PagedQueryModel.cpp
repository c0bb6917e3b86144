/*
 * Serves table cells from a database in two steps: one query lists the keys in order, later ones
 * fetch blocks of rows by those keys. The setters check and store pieces of SQL, which readIds()
 * and rowsOf() join into these queries, so the source must be set before the first refresh. A
 * view's data() goes through value() to pageOf(), which returns a cached page or has readPage()
 * fetch it. Pages are numbered by position in the key list, so replacing the list drops them. A
 * counted-first list can hold fewer keys than m_count, which ensureIds() makes good on demand.
 */
#include "data/PagedQueryModel.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <QBrush>
#include <QFont>
#include <QMetaObject>
#include <QMultiHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "common/Errors.h"
#include "data/TableWrites.h"

namespace vrn {
namespace {

// "name" or "table.name", each part a plain identifier.
bool isName(const QString& text)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return name.match(text).hasMatch();
}

// Each part gets its own backquotes, since one pair around u.name would make it a single name with
// a dot in it.
QString quotedName(const QString& name)
{
    if (!isName(name))
        throw DbError(QStringLiteral("Invalid column or table name: %1").arg(name));
    QStringList parts = name.split(QLatin1Char('.'));
    for (QString& part : parts)
        part = QLatin1Char('`') + part + QLatin1Char('`');
    return parts.join(QLatin1Char('.'));
}

// Checks a fragment of the program's own SQL and returns how many "?" it holds. Outside plain text
// literals and quoted names only ASCII words, numbers, operators and parentheses may appear, so no
// statement can be ended, commented out or escaped from.
int checkFragment(const QString& sql)
{
    static const QRegularExpression quoted(QStringLiteral("'[^'\\\\]*'|`[A-Za-z0-9_]+`"));
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_\\s.,()=<>!?+\\-*/%|&]*$"));
    QString rest = sql;
    // Literals and quoted names are blanked before the checks, so their content is neither tested
    // nor counted: a = '?' AND b = ? holds one placeholder.
    rest.replace(quoted, QStringLiteral(" "));
    if (sql.trimmed().isEmpty() || !allowed.match(rest).hasMatch() || rest.contains(QStringLiteral("--")) ||
        rest.contains(QStringLiteral("/*")) || rest.contains(QStringLiteral("*/")))
        throw DbError(QStringLiteral("Invalid SQL fragment: %1").arg(sql));
    return int(rest.count(QLatin1Char('?')));
}

} // namespace

PagedQueryModel::PagedQueryModel(QObject* parent, TDatabase& db) : QAbstractTableModel(parent), m_db(db) {}

void PagedQueryModel::setSource(const QString& from, const QString& keyColumn)
{
    // The key and the source are both checked before a member changes, so a throw leaves the
    // previous source in place.
    const QString key = quotedName(keyColumn);
    if (isName(from.trimmed())) {
        m_from = quotedName(from.trimmed());
    } else {
        // Values are bound by position and belong to the filter or to the keys in rowsOf(); a
        // placeholder here would take one of them.
        if (checkFragment(from) != 0)
            throw DbError(QStringLiteral("Invalid SQL fragment: %1").arg(from));
        m_from = from;
    }
    m_key = key;
    // The first table and each joined one.
    static const QRegularExpression table(QStringLiteral("(?:^\\s*|\\bJOIN\\s+)`?([A-Za-z_][A-Za-z0-9_]*)`?"),
                                          QRegularExpression::CaseInsensitiveOption);
    m_tables.clear();
    for (const QRegularExpressionMatch& m : table.globalMatch(from))
        m_tables << m.captured(1).toLower();
    // Writes are ignored until the new source has been listed once.
    m_listed = false;
}

void PagedQueryModel::setFollowsWrites(bool on)
{
    // The old connection goes first, so that repeated calls do not leave several connections each
    // reacting to the same write.
    disconnect(m_followed);
    if (!on)
        return;
    m_followed = connect(&TableWrites::instance(), &TableWrites::written, this, [this](const QString& table) {
        // While a refresh is queued, further writes add nothing: three writes in a row queue one
        // call, which reads the list after all of them.
        if (!m_listed || m_refreshWaiting || !m_tables.contains(table))
            return;
        m_refreshWaiting = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // A refresh since then has read the list already.
                if (std::exchange(m_refreshWaiting, false))
                    refreshInPlace();
            },
            Qt::QueuedConnection);
    });
}

void PagedQueryModel::setColumns(const QList<PagedColumn>& columns)
{
    // The SQL is built aside and swapped in only when every column has passed, so a throw leaves
    // the old columns working.
    QStringList sql;
    for (const PagedColumn& column : columns) {
        if (!isName(column.name))
            throw DbError(QStringLiteral("Invalid column or table name: %1").arg(column.name));
        if (column.expression.isEmpty()) {
            sql << quotedName(column.name);
        } else {
            // Expressions stand before the bound keys in rowsOf() and again in ORDER BY, where no
            // value is supplied for them.
            if (checkFragment(column.expression) != 0)
                throw DbError(QStringLiteral("Invalid SQL fragment: %1").arg(column.expression));
            sql << QLatin1Char('(') + column.expression + QLatin1Char(')');
        }
    }
    beginResetModel();
    m_columns = columns;
    m_columnSql = sql;
    m_pages.clear();
    m_recent.clear();
    // orderBy() indexes m_columnSql with these keys, so those beyond the new last column must go.
    // The others keep their number, even if it now means a different column.
    m_sortKeys.removeIf([this](const SortKey& k) { return k.column >= m_columns.size(); });
    endResetModel();
}

void PagedQueryModel::setFilter(const QString& where, const QVariantList& values)
{
    if (where.trimmed().isEmpty()) {
        if (!values.isEmpty())
            throw DbError(QStringLiteral("Values given without a condition"));
        m_where.clear();
        m_whereValues.clear();
        return;
    }
    // A condition such as a = ? AND b > ? needs exactly two values. The check comes before the
    // assignments, so a mismatch keeps the old filter.
    if (checkFragment(where) != values.size())
        throw DbError(
            QStringLiteral("The condition does not take %1 values: %2").arg(values.size()).arg(where));
    m_where = where;
    m_whereValues = values;
}

void PagedQueryModel::setOrder(int column, Qt::SortOrder order)
{
    // Kept apart from the sort keys because with column -1 the list of keys is empty and would
    // lose the direction.
    m_keyOrder = order;
    setOrders(column >= 0 ? QList<SortKey>{{column, order}} : QList<SortKey>{});
}

void PagedQueryModel::setOrders(const QList<SortKey>& keys)
{
    // Column numbers out of range are dropped silently; if none is left, the list is ordered by
    // its key alone.
    m_sortKeys.clear();
    for (const SortKey& k : keys)
        if (k.column >= 0 && k.column < m_columns.size())
            m_sortKeys.append(k);
}

void PagedQueryModel::setPageSize(int rows)
{
    beginResetModel();
    // pageOf() divides by this, so it is at least 1. Cached pages go because the same page number
    // now covers other rows.
    m_pageSize = std::max(1, rows);
    m_pages.clear();
    m_recent.clear();
    endResetModel();
}

void PagedQueryModel::setCachedPages(int pages)
{
    // At least 1, because pageOf() evicts until fewer than this many pages remain and would
    // otherwise take from an empty list.
    m_maxPages = std::max(1, pages);
    while (m_recent.size() > m_maxPages)
        m_pages.remove(m_recent.takeFirst());
}

QString PagedQueryModel::orderBy() const
{
    const auto direction = [](Qt::SortOrder order) {
        return order == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    };
    QString sql;
    for (const SortKey& k : m_sortKeys)
        sql += m_columnSql.at(k.column) + direction(k.order) + QStringLiteral(", ");
    // The key ends every order, so rows with equal values keep a fixed order between queries.
    // Sorting column name downwards with key id gives name DESC, id DESC.
    return sql + m_key + direction(sortOrder());
}

void PagedQueryModel::ensureIds(int row) const
{
    // An empty list asks for row -1 and returns here without a query.
    if (m_idsComplete || row < m_ids.size())
        return;
    QList<qint64> ids;
    try {
        ids = readIds();
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const Error*>(&e);
        reportError(error ? error->text() : QString::fromLocal8Bit(e.what()));
    }
    // Rows added or removed since the count leave the list's length as shown: keys past the end go,
    // missing ones read as no row.
    ids.resize(m_count, 0);
    m_ids = std::move(ids);
    // Set after an error too, so that painting does not repeat the failing query for each cell;
    // the next refresh reads the keys again.
    m_idsComplete = true;
}

QList<qint64> PagedQueryModel::readIds(int limit, bool countAll) const
{
    if (m_from.isEmpty())
        throw DbError(QStringLiteral("The list has no source"));
    // The parts go in with one arg() call because a fragment may itself contain text like %1,
    // which a chained call would take for a placeholder.
    QString sql = QStringLiteral("SELECT %1%2 FROM %3")
                      .arg(countAll ? QStringLiteral("SQL_CALC_FOUND_ROWS ") : QString(), m_key, m_from);
    if (!m_where.isEmpty())
        sql += QStringLiteral(" WHERE (%1)").arg(m_where);
    sql += QStringLiteral(" ORDER BY ") + orderBy();
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    QSqlQuery q = m_db.exec(sql, m_whereValues, TDatabase::Cursor::ForwardOnly);
    QList<qint64> ids;
    // The size is -1 when the driver cannot tell it.
    if (q.size() > 0)
        ids.reserve(q.size());
    while (q.next())
        ids.append(q.value(0).toLongLong());
    return ids;
}

QList<qint64> PagedQueryModel::readListing(int& count) const
{
    if (m_countFirst) {
        // One pass: the server counts every match while sending only the first page's keys.
        QList<qint64> ids = readIds(m_pageSize, true);
        // FOUND_ROWS() speaks of the statement just run on the connection, so no other may come
        // between. With 1000 matches and pages of 200, this returns 200 keys and a count of 1000.
        // The count is never below the number of keys in hand.
        count = std::max<int>(int(ids.size()), m_db.scalar(QStringLiteral("SELECT FOUND_ROWS()")).toInt());
        return ids;
    }
    QList<qint64> ids = readIds();
    count = int(ids.size());
    return ids;
}

void PagedQueryModel::refresh()
{
    QList<qint64> ids;
    int count = 0;
    m_refreshWaiting = false;
    // The query runs before the reset begins, so views see either the old list or the finished new
    // one.
    try {
        ids = readListing(count);
    } catch (const DbError& e) {
        beginResetModel();
        m_ids.clear();
        m_count = 0;
        m_idsComplete = true;
        m_pages.clear();
        m_recent.clear();
        m_lastError = e.text();
        m_listed = false;
        endResetModel();
        // Rethrown only after the reset has ended, so the caller's handler finds a consistent,
        // empty model.
        throw;
    }
    beginResetModel();
    // With 200 keys for 1000 rows this is false, and ensureIds() fetches the rest when a later row
    // is needed.
    m_idsComplete = ids.size() >= count;
    m_ids = std::move(ids);
    m_count = count;
    m_pages.clear();
    m_recent.clear();
    m_lastError.clear();
    m_listed = true;
    endResetModel();
}

// Turns the old key list into the new one by removing, adding and then reordering rows, with the
// matching signals at each step. From 5, 3, 8 to 8, 5, 9: row 1 goes, leaving 5, 8; key 9 joins at
// the end; then the rows move to 8, 5, 9. All reading is done before the first change, so an error
// can simply return.
void PagedQueryModel::refreshInPlace()
{
    m_refreshWaiting = false;
    QList<qint64> fresh;
    int count = 0;
    try {
        // A counted-first list not read whole stays so while the keys it read are still among the
        // first ones; otherwise the new places of those keys are read too.
        bool whole = !m_countFirst || m_idsComplete;
        if (!whole) {
            fresh = readListing(count);
            const QSet<qint64> first(fresh.begin(), fresh.end());
            whole = std::any_of(m_ids.begin(), m_ids.end(), [&first](qint64 id) { return !first.contains(id); });
        }
        if (whole) {
            fresh = readIds();
            count = int(fresh.size());
        }
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const Error*>(&e);
        reportError(error ? error->text() : QString::fromLocal8Bit(e.what()));
        return;
    }
    m_pages.clear();
    m_recent.clear();
    m_lastError.clear();
    // Keys not read yet (a counted-first list), before and now, stand as 0, which no listed row has:
    // such rows stay rows, and only a change in their number adds or removes some at the end.
    m_ids.resize(m_count, 0);
    m_idsComplete = true;
    QList<qint64> target = fresh;
    target.resize(count, 0);

    // Rows whose keys are no longer listed go, a run of rows at a time from the end.
    QHash<qint64, int> wanted;
    for (qint64 id : target)
        ++wanted[id];
    QList<bool> kept(m_count, false);
    for (int row = 0; row < m_count; ++row) {
        const auto it = wanted.find(m_ids.at(row));
        if (it != wanted.end() && it.value() > 0) {
            kept[row] = true;
            --it.value();
        }
    }
    // Working backwards keeps the row numbers still to be visited, and their entries in kept,
    // valid after each removal.
    for (int last = m_count - 1; last >= 0;) {
        if (kept.at(last)) {
            --last;
            continue;
        }
        int first = last;
        while (first > 0 && !kept.at(first - 1))
            --first;
        beginRemoveRows({}, first, last);
        m_ids.remove(first, last - first + 1);
        m_count -= last - first + 1;
        endRemoveRows();
        last = first - 1;
    }

    // The keys newly listed join at the end.
    QList<qint64> added;
    // The old rows have used up their share of the counts, so what remains above zero is new. Each
    // target key was entered in wanted, so the lookup finds it.
    for (qint64 id : target) {
        const auto it = wanted.find(id);
        if (it.value() > 0) {
            added << id;
            --it.value();
        }
    }
    if (!added.isEmpty()) {
        // The range is inclusive: two keys added to three rows make rows 3 to 4.
        beginInsertRows({}, m_count, m_count + int(added.size()) - 1);
        m_ids += added;
        m_count += int(added.size());
        endInsertRows();
    }

    // Then every row moves to its place in the list's order.
    if (m_ids != target) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        // The new rows of each key, the first in firstRow and each one's next in nextRow.
        QHash<qint64, int> firstRow;
        QList<int> nextRow(count, -1);
        // Filled from the end so that each chain runs upwards. For the target 7, 4, 7, key 7
        // starts at row 0 and leads on to row 2, so two old rows with that key get different
        // places.
        for (int row = count - 1; row >= 0; --row) {
            nextRow[row] = firstRow.value(target.at(row), -1);
            firstRow.insert(target.at(row), row);
        }
        QList<int> moved(count);
        for (int row = 0; row < count; ++row) {
            // A reference, so taking a place also advances the chain for the next row with the
            // same key.
            int& next = firstRow[m_ids.at(row)];
            moved[row] = next;
            next = nextRow.at(next);
        }
        // Views hold their selection and current row as persistent indexes, which must be pointed
        // to the new rows or they would stay on the old positions.
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& i : from)
            to << index(moved.at(i.row()), i.column());
        changePersistentIndexList(from, to);
        m_ids = target;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // Drops the padding of zeros, so that ensureIds() can again tell which keys are still unread.
    m_ids = std::move(fresh);
    m_idsComplete = m_ids.size() >= m_count;
    m_listed = true;
    // Values may have changed even where the keys did not, so every cell is announced. An empty
    // list has no valid corner indexes to name.
    if (m_count > 0 && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_count - 1, int(m_columns.size()) - 1));
}

void PagedQueryModel::sort(int column, Qt::SortOrder order)
{
    const Qt::SortOrder previousKeyOrder = m_keyOrder;
    // Set before the query because orderBy() reads it when no column is sorted, and put back if
    // the query fails.
    m_keyOrder = order;
    if (!sortBy(column >= 0 ? QList<SortKey>{{column, order}} : QList<SortKey>{}))
        m_keyOrder = previousKeyOrder;
}

bool PagedQueryModel::sortBy(const QList<SortKey>& keys)
{
    const QList<SortKey> previous = m_sortKeys;
    setOrders(keys);
    QList<qint64> ids;
    try {
        // Reads all the keys even for a counted-first list, so the count follows from their
        // number.
        ids = readIds();
    } catch (const std::exception& e) {
        // The old order must return with the old keys, or the title marks and later queries would
        // disagree with the rows shown.
        m_sortKeys = previous;
        const auto* dbError = dynamic_cast<const Error*>(&e);
        reportError(dbError ? dbError->text() : QString::fromLocal8Bit(e.what()));
        return false;
    }
    beginResetModel();
    m_count = int(ids.size());
    m_ids = std::move(ids);
    m_idsComplete = true;
    m_pages.clear();
    m_recent.clear();
    m_listed = true;
    m_refreshWaiting = false;
    endResetModel();
    return true;
}

qint64 PagedQueryModel::idAt(int row) const
{
    if (row < 0 || row >= m_count)
        return -1;
    ensureIds(row);
    return m_ids.at(row);
}

int PagedQueryModel::rowOfId(qint64 id) const
{
    // A search needs the whole list, so this can trigger the full key query on a counted-first
    // list.
    ensureIds(m_count - 1);
    return int(m_ids.indexOf(id));
}

int PagedQueryModel::columnOf(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name == name)
            return i;
    }
    return -1;
}

void PagedQueryModel::readPage(int page, Page& into) const
{
    const int first = page * m_pageSize;
    // The last page may be short: with 450 rows and pages of 200, page 2 starts at row 400 and has
    // 50 rows.
    const int count = std::min<int>(m_pageSize, m_count - first);
    ensureIds(first + count - 1);
    ++m_pageFetches;
    into.rows = rowsOf(m_ids.mid(first, count));
}

QList<QVariantList> PagedQueryModel::rowsOf(const QList<qint64>& ids) const
{
    QList<QVariantList> rows(ids.size());
    // Without keys the statement would end in an empty IN (), which MySQL rejects.
    if (ids.isEmpty())
        return rows;
    // The server may return rows in any order, so each key remembers its positions. For 7, 4, 7
    // two values are bound, and the row of key 7 goes to positions 0 and 2.
    QMultiHash<qint64, int> offsets;
    QVariantList values;
    QStringList marks;
    for (int i = 0; i < ids.size(); ++i) {
        const qint64 id = ids.at(i);
        if (!offsets.contains(id)) {
            values << id;
            marks << QStringLiteral("?");
        }
        offsets.insert(id, i);
    }
    QString sql = QStringLiteral("SELECT %1").arg(m_key);
    for (const QString& column : m_columnSql)
        sql += QStringLiteral(", ") + column;
    // The filter is not applied again: a row that stopped matching after the keys were read is
    // still shown until the next refresh.
    sql += QStringLiteral(" FROM %1 WHERE %2 IN (%3)").arg(m_from, m_key, marks.join(QLatin1Char(',')));
    QSqlQuery q = m_db.exec(sql, values, TDatabase::Cursor::ForwardOnly);
    const int columns = int(m_columnSql.size());
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        QVariantList row;
        row.reserve(columns);
        // The key is selected first, so the model's column c is field c + 1.
        for (int c = 0; c < columns; ++c)
            row << q.value(c + 1);
        // With a join that repeats a key the first row read is kept.
        for (auto it = offsets.find(id); it != offsets.end() && it.key() == id; ++it) {
            if (rows[it.value()].isEmpty())
                rows[it.value()] = row;
        }
    }
    return rows;
}

QList<qint64> PagedQueryModel::ids() const
{
    ensureIds(m_count - 1);
    return m_ids.mid(0, m_count);
}

QString PagedQueryModel::displayText(int column, const QVariant& value) const
{
    if (column < 0 || column >= m_columns.size() || value.isNull())
        return {};
    const PagedColumn& c = m_columns.at(column);
    return c.format ? c.format(value) : value.toString();
}

// Keeps the most recently used pages. The reference points into m_pages and holds only until that
// hash changes, so callers copy what they need at once.
const PagedQueryModel::Page& PagedQueryModel::pageOf(int row) const
{
    const int page = row / m_pageSize;
    auto found = m_pages.find(page);
    if (found != m_pages.end()) {
        // Neighbouring cells usually share a page, and then the list needs no search.
        if (m_recent.last() != page) {
            m_recent.removeOne(page);
            m_recent.append(page);
        }
        return found.value();
    }
    Page fresh;
    try {
        readPage(page, fresh);
    } catch (const std::exception& e) {
        // The page is kept empty so that painting does not ask the server again and again;
        // refresh() reads it anew.
        const auto* error = dynamic_cast<const Error*>(&e);
        reportError(error ? error->text() : QString::fromLocal8Bit(e.what()));
        const int first = page * m_pageSize;
        // One empty row per listed row, so that value() can index the page and gets a null value
        // for each cell.
        fresh.rows = QList<QVariantList>(std::min<int>(m_pageSize, m_count - first));
    }
    // Room is made before the insertion, so the cache does not exceed its limit even for a moment.
    while (m_recent.size() >= m_maxPages)
        m_pages.remove(m_recent.takeFirst());
    m_recent.append(page);
    return m_pages.insert(page, std::move(fresh)).value();
}

void PagedQueryModel::reportError(const QString& text) const
{
    m_lastError = text;
    // Views call data() while painting: the signal is sent once control is back in the event loop.
    auto* self = const_cast<PagedQueryModel*>(this);
    QMetaObject::invokeMethod(
        self, [self, text] { emit self->fetchFailed(text); }, Qt::QueuedConnection);
}

QVariant PagedQueryModel::value(int row, int column) const
{
    if (row < 0 || row >= m_count || column < 0 || column >= m_columns.size())
        return {};
    // Row 430 with pages of 200 is entry 30 of page 2. A row that was not found is an empty list,
    // hence the size check.
    const QVariantList& values = pageOf(row).rows.at(row % m_pageSize);
    return column < values.size() ? values.at(column) : QVariant();
}

int PagedQueryModel::cachedRowCount() const
{
    int rows = 0;
    // Rows that were not found or not read count too, as their page holds an empty entry for each.
    for (const Page& page : m_pages)
        rows += int(page.rows.size());
    return rows;
}

int PagedQueryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int PagedQueryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant PagedQueryModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.column() >= m_columns.size() || index.row() >= m_count)
        return {};
    const PagedColumn& column = m_columns.at(index.column());
    switch (role) {
    // Answered from the column's settings, without reading a page.
    case Qt::TextAlignmentRole:
        return int(column.alignment);
    case Qt::EditRole:
        return value(index.row(), index.column());
    case Qt::DisplayRole: {
        // Text, not numbers: the view would otherwise show them in the locale's digits and grouping.
        const QVariant v = value(index.row(), index.column());
        if (v.isNull())
            return {};
        return displayText(index.column(), v);
    }
    default:
        return {};
    }
}

void PagedQueryModel::sortByTitle(int column)
{
    // With column 2 sorted ascending, a click on it gives descending and the next click ascending
    // again.
    const bool descending = sortColumn() == column && sortOrder() == Qt::AscendingOrder;
    sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The mark may leave one title for another, so all titles are announced as changed.
    headerDataChanged(Qt::Horizontal, 0, qMax(0, int(m_columns.size()) - 1));
}

QVariant PagedQueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size()) {
        // When the list is sorted by its key alone, sortColumn() is -1, which equals no section,
        // so no title is marked.
        if (m_sortMarks && section == sortColumn() && role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (m_sortMarks && section == sortColumn() && role == Qt::ForegroundRole &&
            sortOrder() == Qt::DescendingOrder)
            return QBrush(Qt::red);
        if (role == Qt::DisplayRole)
            return m_columns.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return int(m_columns.at(section).titleAlignment);
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PagedQueryModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace vrn
