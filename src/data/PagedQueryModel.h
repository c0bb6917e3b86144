// A read-only table model over a query: the ordered ids first, the rows in pages as they are shown.
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "data/Database.h"

namespace vrn {

// One shown column of a PagedQueryModel.
struct PagedColumn
{
    // Column name ("info" or "u.name"); read as the column itself when expression is empty.
    QString name;
    QString title;
    // An SQL expression of the program's own, such as "CONCAT(a.x, ' ', a.y)"; no bound values.
    QString expression = {};
    // Display text of a value; the value's own text when not set. Null values stay empty.
    std::function<QString(const QVariant&)> format = {};
    Qt::Alignment alignment = Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter;
    Qt::Alignment titleAlignment = Qt::AlignCenter;
};

// The model reads "SELECT key FROM source WHERE filter ORDER BY column, key" once per refresh and keeps
// only those ids; a row is read when the view asks for it, a page of rows with one statement, and only
// a few pages stay cached. Configuration is the program's own SQL: identifiers and fragments are checked
// (no ";", comments, double quotes or backslashes; text literals only as plain '...'), and every value
// is bound. The setters take effect at the next refresh().
class PagedQueryModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit PagedQueryModel(QObject* parent = nullptr, TDatabase& db = TDatabase::instance());

    // A table name, or a FROM clause with joins; the key is a unique integer column ("l.id_user_log").
    // Throws DbError on a malformed name or fragment.
    void setSource(const QString& from, const QString& keyColumn);
    // Throws DbError on a malformed name or expression.
    void setColumns(const QList<PagedColumn>& columns);
    // A WHERE condition with one "?" per value; an empty condition lists every row.
    // Throws DbError on a malformed fragment or a count of values that does not match.
    void setFilter(const QString& where, const QVariantList& values = {});
    // One column of a sort on several columns.
    struct SortKey
    {
        int column;
        Qt::SortOrder order;
        bool operator==(const SortKey&) const = default;
    };

    // Column to order by (-1: the key); the key breaks ties in the same direction.
    void setOrder(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // Several columns in turn (empty: the key); the key breaks ties in the first one's direction.
    void setOrders(const QList<SortKey>& keys);
    // Rows read by one statement, and how many such pages stay cached.
    void setPageSize(int rows);
    void setCachedPages(int pages);
    // Counts the rows at a refresh and reads only the first page's keys, the others all at once when a
    // row after that page is first asked for: a long list opens at the cost of its count.
    void setCountFirst(bool on) { m_countFirst = on; }

    // Reads the ids again and forgets the cached rows. On a database error the model is left empty,
    // lastError() holds the text and DbError reaches the caller.
    void refresh();
    // Reads the ids again and brings the rows shown up to date without a reset: rows no longer listed
    // go, new ones are added, all stand in the list's order and their values are read anew, so that
    // views keep their current row, selection and scroll where those rows stay. Never throws: on an
    // error the rows stay as they were, lastError() holds the text and fetchFailed is emitted.
    void refreshInPlace();
    // Once listed, the list refreshes in place after the program wrote a table of its source (told by
    // TableWrites), when control is back in the event loop; writes until then make one refresh.
    void setFollowsWrites(bool on);
    // Orders by a column and reads the ids again. Called by views, so it never throws: on an error
    // the previous order stays, lastError() holds the text and fetchFailed is emitted.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // The same on several columns in turn; false (the order kept) on an error.
    bool sortBy(const QList<SortKey>& keys);

    // A title click's sort: the same title alternates ascending and descending, another starts ascending.
    void sortByTitle(int column);
    // Marks the sorted title: bold when ascending, bold and red when descending.
    void setSortMarks(bool on) { m_sortMarks = on; }
    bool sortMarks() const { return m_sortMarks; }

    // The first sort column (-1: the key) and its direction.
    int sortColumn() const { return m_sortKeys.isEmpty() ? -1 : m_sortKeys.first().column; }
    Qt::SortOrder sortOrder() const { return m_sortKeys.isEmpty() ? m_keyOrder : m_sortKeys.first().order; }
    const QList<SortKey>& sortKeys() const { return m_sortKeys; }
    // The key of a row; -1 outside the list.
    qint64 idAt(int row) const;
    // The row holding a key; -1 when it is not listed.
    int rowOfId(qint64 id) const;
    // Index of a column by name; -1 when there is none.
    int columnOf(const QString& name) const;
    // The stored value of a cell, unformatted; a null QVariant for a row read with an error or gone.
    QVariant value(int row, int column) const;
    // Every key of the list, in its order.
    QList<qint64> ids() const;
    // The rows of these keys with the model's columns, in the keys' order, read by one statement (the
    // caller bounds the count); a key not found gives an empty row. Throws DbError.
    QList<QVariantList> rowsOf(const QList<qint64>& ids) const;
    // A stored value as the column shows it; empty for null.
    QString displayText(int column, const QVariant& value) const;
    // Text of the last database error; empty after a successful refresh.
    QString lastError() const { return m_lastError; }

    // Rows held in memory now, and pages read since the model was made (for tests and benchmarks).
    int cachedRowCount() const;
    int pageFetchCount() const { return m_pageFetches; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // DisplayRole: formatted text; EditRole: stored value; TextAlignmentRole: the column's alignment.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A page could not be read (emitted from the event loop, never from inside data()).
    void fetchFailed(const QString& error);

private:
    struct Page
    {
        QList<QVariantList> rows; // one per id of the page; empty when the row was not found
    };

    // The keys in order; limit < 0: all of them. countAll: the server counts every match for FOUND_ROWS().
    QList<qint64> readIds(int limit = -1, bool countAll = false) const;
    // Reads the keys a counted-first list still lacks when row is beyond those read.
    void ensureIds(int row) const;
    QString selectedColumns() const;
    // The keys of the list as refresh() reads them, with the count of rows they stand for.
    QList<qint64> readListing(int& count) const;
    QString orderBy() const;
    // The cached page holding a row, read now when it is missing.
    const Page& pageOf(int row) const;
    void readPage(int page, Page& into) const;
    void reportError(const QString& text) const;

    TDatabase& m_db;
    QString m_from;
    QStringList m_tables; // the tables the source names, lower case
    QString m_key;
    QList<PagedColumn> m_columns;
    QStringList m_columnSql;
    QString m_where;
    QVariantList m_whereValues;
    QList<SortKey> m_sortKeys;
    Qt::SortOrder m_keyOrder = Qt::AscendingOrder; // the key's direction when no column is sorted
    bool m_sortMarks = false;
    int m_pageSize = 200;
    int m_maxPages = 5;

    bool m_countFirst = false;
    int m_count = 0;             // rows listed
    mutable QList<qint64> m_ids; // their keys, in order; only the first page's until complete
    mutable bool m_idsComplete = true;
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_recent; // cached page numbers, most recently used last
    mutable QString m_lastError;
    mutable int m_pageFetches = 0;
    bool m_listed = false; // listed since the source was set, so a write may call for a refresh
    QMetaObject::Connection m_followed;
    bool m_refreshWaiting = false;
};

} // namespace vrn
