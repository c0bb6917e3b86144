// The SMS side's pure rules: numbers found in free text, office placeholders, letter and part counts,
// batches, and the messages a gateway error is shown with.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "data/RuntimeSettings.h"

namespace vrn::SmsText {

// Numbers as the compose window lists them: each "09" and the nine characters after it, taken when those
// eleven are digits (Persian and Arabic-Indic digits count as ASCII), in order of first appearance and
// without repeats. After a candidate is looked at, every occurrence of it leaves its line.
QStringList extractNumbers(const QString& text);
// The same walk keeping repeats (the SOAP sender's collection).
QStringList collectNumbers(const QString& text);

// "#نام دفتر#", "#تلفن دفتر#" and "#آدرس دفتر#" (any case) replaced by the office's name, phone and
// address in one pass, so that a value holding a placeholder is never replaced again.
QString replacePlaceholders(const QString& text, const GeneralSettings& office);

// The "#…#" tags of a text that nothing fills (all but the three office placeholders), each once, in the
// order they first appear: a tag is up to 30 characters on one line between two "#", neither the first nor
// the last blank.
QStringList unfilledTags(const QString& text);

// Letters of a message, a line break counting two (CR LF) however it is held.
int letterCount(const QString& text);
// Parts of 70 letters: 0 for none, 1 for 1 to 70, 2 for 71 to 140, ...
int partCount(int letters);
// The numbers in groups of size, in order; the last group holds the rest.
QList<QStringList> batches(const QStringList& numbers, int size = 50);

// Line breaks as the gateway and the sms table get them: CR LF.
QString withCrLf(const QString& text);
// Line breaks as a memo holds them: LF.
QString withLf(const QString& text);

// The message for a failed request, chosen by the first status number its error text holds; the
// connection message with the error's text for any other.
QString gatewayErrorMessage(const QString& errorText);
// "the web service could not be reached", then the error's own text.
QString connectionMessage(const QString& errorText);
// "no answer came, the message may have gone: check the report or the panel before sending again", then
// the error's own text.
QString unconfirmedMessage(const QString& errorText);
// "the gateway answered, but not so that it is clear whether the message went: check before sending again",
// then the error's own text.
QString unclearAnswerMessage(const QString& errorText);
// One line for each kind of number a send had: how many went, how many are not confirmed and how many
// did not go.
QString sendSummary(int sent, int unconfirmed, int notSent);

} // namespace vrn::SmsText
