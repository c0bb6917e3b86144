// Reading written documents back: a tool's output and the words of a PDF's text.
#pragma once

#include <QString>
#include <QStringList>

namespace vrn::test {

// The standard output of a program run to its end (a warning when it fails).
QString run(const QString& program, const QStringList& arguments);
// The text of a PDF file as pdftotext reads it.
QString pdfText(const QString& path);
// Words of a text after NFKC, so that presentation forms and reordered runs compare.
QStringList words(const QString& text);
// Whether every word of expected is among the words of text.
bool hasWords(const QString& text, const QString& expected);

} // namespace vrn::test
