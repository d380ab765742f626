#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace lunavek {

// Splitting a script body into prompter lines: the rows of the prompter, the
// phrases the forward matcher compares the transcript against and the
// recogniser's contextual phrases.
//
// A "character" here is a user-perceived character (an extended grapheme
// cluster): a CR LF pair is one, a letter with its combining marks is one.
// Every length and limit counts such characters; only the Latin/CJK
// classifier counts Unicode scalars.

// Which rules a text follows: line length, soft breaks, whether "." ends a
// sentence, and in the matcher the run lengths and confirmations.
enum class ScriptKind {
    latin,
    cjk,
};

// The offsets (in UTF-16 code units) where the characters of `text` begin,
// followed by text.size(). Character k spans [result[k], result[k + 1]).
std::vector<qsizetype> characterBoundaries(QStringView text);
// How many characters text holds, without keeping their places: a long text
// made mostly of letters and ideographs is counted in one pass, and only the
// stretches around code points that may join their neighbours go through the
// break iterator.
qsizetype characterCount(QStringView text);

// `text` with Unicode white space (line separators included) removed from
// both ends.
QStringView trimWhiteSpace(QStringView text);

// True when the text is Latin-dominant: twice the number of ideographs
// U+4E00…U+9FFF is strictly less than the number of ASCII letters. An empty
// text, one with neither, and a tie are CJK.
bool isLatinDominant(QStringView text);
inline ScriptKind scriptKindOf(QStringView text)
{
    return isLatinDominant(text) ? ScriptKind::latin : ScriptKind::cjk;
}

// The prompter lines of a script body, in text order. The body is classified
// once; line breaks and sentence-ending marks end sentences, and sentences
// longer than 45 (Latin) or 20 (CJK) characters are cut into chunks. Every
// line is non-empty and has no white space at either end; an empty or blank
// body gives an empty list.
QStringList segmentScriptLines(QStringView body);

// Cuts one sentence into lines of at most `maximum` characters, preferring a
// soft break (comma, semicolon, ideographic comma, space, and in Latin text the
// full stop) in the right half of a line and keeping the rest at least a
// third of the maximum long. The lines are trimmed; empty ones are left out.
//
// Meant for maximums of at least 8 (Latin) or 4 (CJK). Below that a line may
// come out longer than the maximum, but every character is kept and the cut
// always moves forward by at least one character.
QStringList chunkSentence(QStringView sentence, qsizetype maximum, ScriptKind kind);

// Trims `buffer`, appends it to `sentences` when anything is left, and empties
// the buffer.
void flushSentence(QString& buffer, QStringList& sentences);

} // namespace lunavek
