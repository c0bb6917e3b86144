// Reading written documents back: a tool's output and the words of a PDF's text.
#pragma once

#include <QString>
#include <QStringList>

namespace vrn::test {

// The standard output of a program run to its end (a warning when it fails).
QString run(const QString& program, const QStringList& arguments);
// The text of a PDF file as pdftotext reads it.
QString pdfText(const QString& path);
// The text of a PDF file as printed, one line of text per printed line (pdftotext -layout).
QString pdfLayoutText(const QString& path);
// Words of a text after NFKC, so that presentation forms and reordered runs compare.
QStringList words(const QString& text);
// Words as words() gives them, split at direction marks too, without the punctuation at their ends
// (":200002" and "200002:" are one word printed in a right-to-left line; a reader may put the colon on
// either side of the digits).
QStringList bareWords(const QString& text);
// Whether every word of expected is among the words of text.
bool hasWords(const QString& text, const QString& expected);

} // namespace vrn::test
