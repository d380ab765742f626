#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace lunavek::platform {

// Building the small language model that biases recognition towards a
// script. Pure text work: the dictionary is consulted through a predicate.
namespace PocketSphinxBiasModel {

using KnownWord = std::function<bool(const QString& word)>;

// The phrases' words that the dictionary knows, in reading order, as runs of
// consecutive known words: an unknown word ends a run and is left out, while
// the end of a phrase does not (prompter lines continue one another).
// Words are lower-cased; "a.m." is tried as "a.m" then "a.m.", a hyphenated
// word whole and then by its parts. Text without spaces between words
// (Chinese) is split by the longest dictionary words, up to 8 characters.
std::vector<QStringList> knownWordRuns(const QStringList& phrases, const KnownWord& known);

// Whether a word may stand in a model file as it is: non-empty, only
// letters, numbers, marks and the joiners ' - . inside it (a full stop may
// also end it). Every word written
// by bigramArpa passes this test; others are dropped.
bool isSafeWord(const QString& word);

// A bigram model of the runs in ARPA text (each run framed by <s> and </s>),
// with absolute discounting and backed-off unigrams. Empty when no run holds
// a safe word.
QByteArray bigramArpa(const std::vector<QStringList>& runs);

} // namespace PocketSphinxBiasModel

} // namespace lunavek::platform
