// Exceptions the program raises for failures a handler guard reports to the user.
#pragma once

#include <stdexcept>

#include <QString>

namespace vrn {

// A failure whose text is shown to the user as it stands.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A failure reported by the database server or driver, with the server's error number when it gave one.
class DbError : public Error
{
public:
    explicit DbError(const QString& text, const QString& code = {}) : Error(text), m_code(code) {}
    // The server's native error code ("1213"), empty when there is none.
    const QString& code() const { return m_code; }

private:
    QString m_code;
};

// A text longer than its column holds, refused before anything was sent to the server. The message
// names the box the text is typed in, as its window labels it (see TextBoxLabels).
class TextTooLong : public DbError
{
public:
    TextTooLong(const QString& table, const QString& column, qint64 bytes, qint64 capacity);
    const QString& table() const { return m_table; }
    const QString& column() const { return m_column; }
    qint64 bytes() const { return m_bytes; }
    qint64 capacity() const { return m_capacity; }

private:
    QString m_table;
    QString m_column;
    qint64 m_bytes;
    qint64 m_capacity;
};

// A file that could not be written whole (its folder not writable, or full, or gone): the text names it,
// and its folder where that no longer exists; nothing was made at its path, and an older file there is as
// it was.
class FileNotWritten : public Error
{
public:
    explicit FileNotWritten(const QString& path);
};

// Another workstation saved a record after this window loaded it; nothing was written. The text tells the
// clerk so and asks whether to load the stored record (see data/RecordEdit.h).
class ChangedElsewhere : public Error
{
public:
    ChangedElsewhere();
};

// A table lacks a column the program needs.
class SchemaError : public DbError
{
public:
    SchemaError(const QString& table, const QString& column);
    const QString& table() const { return m_table; }
    const QString& column() const { return m_column; }

private:
    QString m_table;
    QString m_column;
};

// Whether an upgrade of the database would mend the failure: a table or a column the program needs is
// missing. Anything else (a refusal, a lost connection, refused data) is told as what it is.
bool upgradeMends(const std::exception& e);

} // namespace vrn
