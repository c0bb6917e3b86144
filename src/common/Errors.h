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

// A failure reported by the database server or driver.
class DbError : public Error
{
public:
    using Error::Error;
};

// A text longer than its column holds, refused before anything was sent to the server.
class TextTooLong : public DbError
{
public:
    TextTooLong(const QString& text, const QString& table, const QString& column)
        : DbError(text), m_table(table), m_column(column)
    {
    }
    const QString& table() const { return m_table; }
    const QString& column() const { return m_column; }

private:
    QString m_table;
    QString m_column;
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

} // namespace vrn
