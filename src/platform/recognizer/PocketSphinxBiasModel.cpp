/*
 * Turns script phrases into the text of a small bigram model in two steps that share only lists of
 * words. knownWordRuns lower-cases and tokenises each phrase, and a single RunBuilder checks the
 * tokens against the dictionary predicate, collecting accepted words until something unknown
 * closes the run. bigramArpa then counts words and neighbouring pairs within each run and writes
 * the discounted probabilities as base-10 logarithms. Both steps apply isSafeWord, so bigramArpa
 * can also take runs that were made elsewhere.
 */
#include "platform/recognizer/PocketSphinxBiasModel.h"

#include <QHash>
#include <QMap>

#include <cmath>

namespace lunavek::platform::PocketSphinxBiasModel {

namespace {

// Longest dictionary word tried when text has no spaces between words.
constexpr int kMaxRunOnWord = 8;
// Absolute discount taken from every seen bigram for the backed-off mass.
constexpr double kDiscount = 0.5;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool isJoiner(QChar c)
{
    return c == u'\'' || c == u'-' || c == u'.';
}

bool isIdeograph(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0xF900 && u <= 0xFAFF);
}

bool hasIdeograph(const QString& s)
{
    for (QChar c : s)
        if (isIdeograph(c))
            return true;
    return false;
}

// Splits text into raw tokens: runs of word characters with joiners inside.
QStringList rawTokens(const QString& phrase)
{
    QString text = phrase.toLower();
    // Typographic quotes become the plain apostrophe, so that a contraction typed with a curly one
    // can match its dictionary spelling.
    text.replace(u'\u2019', u'\'');
    text.replace(u'\u2018', u'\'');
    QStringList tokens;
    QString current;
    auto flush = [&] {
        // Closing punctuation was collected as a joiner and comes off here: "end." gives "end",
        // and "a.m." gives "a.m".
        while (!current.isEmpty() && isJoiner(current.back()))
            current.chop(1);
        while (!current.isEmpty() && isJoiner(current.front()))
            current.remove(0, 1);
        if (!current.isEmpty())
            tokens << current;
        current.clear();
    };
    for (QChar c : text) {
        if (isWordChar(c) || (isJoiner(c) && !current.isEmpty()))
            current += c;
        else
            flush();
    }
    // The last token has no separator after it, so it is flushed by hand.
    flush();
    return tokens;
}

// Holds the run being built and the finished ones. The predicate is kept by reference and must
// outlive the builder.
class RunBuilder {
public:
    explicit RunBuilder(const KnownWord& known) : m_known(known) { }

    // Tries the spellings from most to least specific and stops at the first that fits; a token
    // that fits none ends the run.
    void token(const QString& raw)
    {
        if (m_known(raw))
            return word(raw);
        // Abbreviations such as "a.m." lose their last full stop to the
        // tokenizer; the dictionary may hold them with it.
        if (m_known(raw + u'.'))
            return word(raw + u'.');
        QStringList parts;
        QString part;
        for (QChar c : raw) {
            if (c == u'-' || c == u'.') {
                if (!part.isEmpty())
                    parts << part;
                part.clear();
            } else {
                part += c;
            }
        }
        if (!part.isEmpty())
            parts << part;
        if (parts.size() > 1) {
            // A part holds no hyphen or full stop, so the recursion goes one level deep. An
            // unknown part breaks the run between its neighbours.
            for (const QString& p : parts)
                token(p);
            return;
        }
        if (hasIdeograph(raw))
            return segment(raw);
        breakRun();
    }

    std::vector<QStringList> finish()
    {
        breakRun();
        return std::move(m_runs);
    }

private:
    void segment(const QString& text)
    {
        qsizetype i = 0;
        while (i < text.size()) {
            // Greedy: the longest known piece at this position wins, and shorter ones are tried
            // only when it fails. With ABC and AB both known, ABCD yields ABC and then goes on at
            // D.
            qsizetype length = std::min<qsizetype>(kMaxRunOnWord, text.size() - i);
            for (; length > 0; --length)
                if (m_known(text.mid(i, length)))
                    break;
            // Not even a single character is known here. Skipping it guarantees progress, and the
            // break keeps its neighbours from being counted as a pair.
            if (length == 0) {
                breakRun();
                ++i;
            } else {
                word(text.mid(i, length));
                i += length;
            }
        }
    }

    void word(const QString& w)
    {
        if (isSafeWord(w))
            m_current << w;
        else
            breakRun();
    }

    void breakRun()
    {
        // Empty runs are not stored, so several unknown words in a row leave no trace.
        if (!m_current.isEmpty())
            m_runs.push_back(std::move(m_current));
        m_current.clear();
    }

    const KnownWord& m_known;
    QStringList m_current;
    std::vector<QStringList> m_runs;
};

} // namespace

std::vector<QStringList> knownWordRuns(const QStringList& phrases, const KnownWord& known)
{
    RunBuilder builder(known);
    for (const QString& phrase : phrases)
        for (const QString& raw : rawTokens(phrase))
            builder.token(raw);
    return builder.finish();
}

// Spaces and angle brackets fail this test, so a word can neither split a line of the model nor
// pass for the <s> and </s> markers.
bool isSafeWord(const QString& word)
{
    // A closing full stop is allowed: dictionaries spell "mr." and "a.m." so.
    if (word.isEmpty() || isJoiner(word.front()) || word.back() == u'\'' || word.back() == u'-')
        return false;
    for (QChar c : word)
        if (!isWordChar(c) && !isJoiner(c))
            return false;
    return true;
}

QByteArray bigramArpa(const std::vector<QStringList>& runs)
{
    const QString begin = QStringLiteral("<s>");
    const QString end = QStringLiteral("</s>");
    QMap<QString, int> unigrams; // sorted, so the text is stable
    QMap<QString, QMap<QString, int>> bigrams;
    int predicted = 0; // tokens a unigram predicts: every word and </s>
    for (const QStringList& run : runs) {
        QString previous = begin;
        bool any = false;
        for (const QString& w : run) {
            // A dropped word does not end the run: previous stays, so the words on either side are
            // counted as a pair.
            if (!isSafeWord(w))
                continue;
            if (!any)
                unigrams[begin] += 1;
            any = true;
            unigrams[w] += 1;
            bigrams[previous][w] += 1;
            previous = w;
            ++predicted;
        }
        // Runs without a safe word get no frame, which keeps their markers out of the counts.
        if (any) {
            unigrams[end] += 1;
            bigrams[previous][end] += 1;
            ++predicted;
        }
    }
    if (predicted == 0)
        return {};

    // <s> is never predicted, only used as history, so its probability is zero. The logarithm of
    // that has no finite value, and the line below writes -99 in its place.
    auto unigramProb = [&](const QString& w) { return w == begin ? 0.0 : double(unigrams.value(w)) / predicted; };
    auto number = [](double log10Prob) { return QByteArray::number(log10Prob, 'f', 6); };

    qsizetype bigramCount = 0;
    for (const auto& successors : bigrams)
        bigramCount += successors.size();

    QByteArray text;
    text += "\\data\\\n";
    text += "ngram 1=" + QByteArray::number(unigrams.size()) + "\n";
    text += "ngram 2=" + QByteArray::number(bigramCount) + "\n\n";
    text += "\\1-grams:\n";
    for (auto it = unigrams.cbegin(); it != unigrams.cend(); ++it) {
        const QString& w = it.key();
        const double p = unigramProb(w);
        QByteArray line = (w == begin ? QByteArray("-99.000000") : number(std::log10(p))) + ' ' + w.toUtf8();
        const auto successors = bigrams.constFind(w);
        if (successors != bigrams.cend()) {
            int history = 0;
            double seenUnigramMass = 0;
            for (auto s = successors->cbegin(); s != successors->cend(); ++s) {
                history += s.value();
                seenUnigramMass += unigramProb(s.key());
            }
            // The discount frees this share of the history's mass for unseen successors, and the
            // backoff weight spreads it over their unigrams. For the single run "hello world",
            // predicted is 3 and each unigram 1/3; "hello" has one successor, so leftOver is 0.5,
            // rest 2/3 and backoff 0.75.
            const double leftOver = kDiscount * successors->size() / history;
            const double rest = 1.0 - seenUnigramMass;
            // When the seen successors cover the whole unigram mass, rest is close to zero and the
            // division would blow up.
            const double backoff = rest > 1e-6 ? leftOver / rest : 1.0;
            line += ' ' + number(std::log10(backoff));
        }
        text += line + '\n';
    }
    text += "\n\\2-grams:\n";
    for (auto h = bigrams.cbegin(); h != bigrams.cend(); ++h) {
        int history = 0;
        for (int c : h.value())
            history += c;
        for (auto s = h->cbegin(); s != h->cend(); ++s) {
            // Counts here are at least 1 and the discount is 0.5, so p stays positive and its
            // logarithm finite.
            const double p = (s.value() - kDiscount) / history;
            text += number(std::log10(p)) + ' ' + h.key().toUtf8() + ' ' + s.key().toUtf8() + '\n';
        }
    }
    text += "\n\\end\\\n";
    return text;
}

} // namespace lunavek::platform::PocketSphinxBiasModel
