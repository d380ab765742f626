/*
 * Turns script phrases into runs of dictionary words and those runs into a small bigram language
 * model in ARPA text. The tests follow that path: first the cutting into runs, then the words that
 * may enter the text, and last the numbers in it. The small parser here reads the text back, so
 * probabilities can be summed and compared with the declared counts.
 */
#include "platform/recognizer/PocketSphinxBiasModel.h"

#include <QMap>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace lunavek::platform;

namespace {

PocketSphinxBiasModel::KnownWord dictionary(std::initializer_list<const char*> words)
{
    QSet<QString> set;
    for (const char* w : words)
        set.insert(QString::fromUtf8(w));
    // The lambda keeps its own copy of the set, so the predicate stays valid after this function
    // returns.
    return [set](const QString& w) { return set.contains(w); };
}

struct Arpa {
    QMap<QString, std::pair<double, double>> unigrams; // word -> (log10 p, log10 backoff)
    QMap<QString, QMap<QString, double>> bigrams; // history -> word -> log10 p
    // -1 stands for a count line that was not found; it can never equal the size of a map.
    int declaredUnigrams = -1;
    int declaredBigrams = -1;
};

// Splits at single spaces, so a unigram line "-1.2 he -0.3" gives the probability, the word and
// the backoff in that order. A missing backoff becomes 0, which is a weight of 1. Other lines that
// begin with a backslash, such as the end mark, are skipped and leave the section unchanged.
Arpa parse(const QByteArray& text)
{
    Arpa arpa;
    int section = 0;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QStringLiteral("ngram 1=")))
            arpa.declaredUnigrams = line.mid(8).toInt();
        else if (line.startsWith(QStringLiteral("ngram 2=")))
            arpa.declaredBigrams = line.mid(8).toInt();
        else if (line == QStringLiteral("\\1-grams:"))
            section = 1;
        else if (line == QStringLiteral("\\2-grams:"))
            section = 2;
        else if (line.isEmpty() || line.startsWith(u'\\'))
            continue;
        else if (section == 1) {
            const QStringList f = line.split(u' ');
            arpa.unigrams[f[1]] = { f[0].toDouble(), f.size() > 2 ? f[2].toDouble() : 0.0 };
        } else if (section == 2) {
            const QStringList f = line.split(u' ');
            // Bigrams are the highest order in this model, so their lines carry no backoff after
            // the two words.
            EXPECT_EQ(f.size(), 3) << qPrintable(line);
            arpa.bigrams[f[1]][f[2]] = f[0].toDouble();
        }
    }
    return arpa;
}

} // namespace

TEST(PocketSphinxBiasModel, KeepsKnownWordsInRunsAndLeavesUnknownOnesOut)
{
    const auto known = dictionary({ "he", "was", "not", "an", "ill", "disposed", "young", "man", "mr.", "don't", "cold",
        "hearted", "a.m.", "我们", "今天", "讨论", "镜头" });
    // A word outside the dictionary ends the run: "at" and "9" are unknown, so "a.m." starts a new
    // one. Phrase ends do not, which is why the last 我们 joins the run of the phrase before it.
    // Where nothing is known the result has no runs at all, not one empty run.
    const struct {
        QStringList phrases;
        std::vector<QStringList> runs;
    } cases[] = {
        // Lines continue one another; case and punctuation go.
        { { QStringLiteral("He was NOT an ill-"), QStringLiteral("disposed, young man.") },
            { { "he", "was", "not", "an", "ill", "disposed", "young", "man" } } },
        // An unknown word splits the run.
        { { QStringLiteral("he was Zorblax young man") }, { { "he", "was" }, { "young", "man" } } },
        // Abbreviations, apostrophes (also typographic ones) and hyphenated words.
        { { QStringLiteral("Mr. cold-hearted; he don\u2019t 'man' at 9 a.m.") },
            { { "mr.", "cold", "hearted", "he", "don't", "man" }, { "a.m." } } },
        // Text without spaces is split into the longest dictionary words.
        { { QStringLiteral("我们今天讨论镜头。"), QStringLiteral("我们聊灯光") },
            { { "我们", "今天", "讨论", "镜头", "我们" } } },
        // Nothing known, or nothing at all.
        { { QStringLiteral("<s> [NOISE] \\data\\ 1-grams:"), QString() }, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PocketSphinxBiasModel::knownWordRuns(c.phrases, known), c.runs) << qPrintable(c.phrases.join(u'|'));
}

TEST(PocketSphinxBiasModel, OnlySafeWordsCanReachTheModelText)
{
    for (const char* safe : { "word", "don't", "a.m", "cold-hearted", "镜头", "naïve", "mr." })
        EXPECT_TRUE(PocketSphinxBiasModel::isSafeWord(QString::fromUtf8(safe))) << safe;
    for (const char* unsafe : { "", "two words", "<s>", "</s>", "\\end\\", "line\nbreak", "tab\tbed", "-x", "x-", "'x",
             "x'", "[noise]", "ngram 1=3" })
        EXPECT_FALSE(PocketSphinxBiasModel::isSafeWord(QString::fromUtf8(unsafe))) << unsafe;

    // The model builder filters words itself: of these four only "good" is kept, and the two
    // sentence marks in the result are its own.
    const QByteArray text = PocketSphinxBiasModel::bigramArpa(
        { { QStringLiteral("good"), QStringLiteral("\\end\\"), QStringLiteral("two words"), QStringLiteral("<s>") } });
    const Arpa arpa = parse(text);
    // QMap returns its keys sorted, which puts the end mark before the start mark.
    EXPECT_EQ(arpa.unigrams.keys(), (QStringList { "</s>", "<s>", "good" }));
    EXPECT_TRUE(PocketSphinxBiasModel::bigramArpa({ { QStringLiteral("two words") }, {} }).isEmpty());
}

TEST(PocketSphinxBiasModel, BigramModelIsAProperDistribution)
{
    // "he" occurs three times, twice followed by "might" and once alone. The check further down
    // asks for more than 10^-0.5, about 0.32, for "might" after "he".
    const std::vector<QStringList> runs = {
        { "he", "might", "have", "been", "made", "still", "more", "respectable" },
        { "he", "might", "even", "have", "been", "made", "amiable", "himself" },
        { "he" },
    };
    const Arpa arpa = parse(PocketSphinxBiasModel::bigramArpa(runs));
    EXPECT_EQ(arpa.declaredUnigrams, arpa.unigrams.size());
    qsizetype bigramCount = 0;
    for (const auto& successors : arpa.bigrams)
        bigramCount += successors.size();
    EXPECT_EQ(arpa.declaredBigrams, bigramCount);

    double unigramMass = 0;
    // The start mark is only ever a history and is never predicted, so its entry does not belong
    // in the sum.
    for (auto it = arpa.unigrams.cbegin(); it != arpa.unigrams.cend(); ++it)
        if (it.key() != QStringLiteral("<s>"))
            unigramMass += std::pow(10.0, it.value().first);
    EXPECT_NEAR(unigramMass, 1.0, 1e-4);

    // For every history: seen bigrams plus the backed-off unigrams of the
    // unseen words make one.
    for (auto h = arpa.bigrams.cbegin(); h != arpa.bigrams.cend(); ++h) {
        double mass = 0;
        // The backoff weight shrinks the unigrams to the share the seen bigrams leave free. If
        // those hold 0.9 and the unigrams of the unseen words add up to 0.2, the weight has to be
        // 0.5.
        const double backoff = std::pow(10.0, arpa.unigrams.value(h.key()).second);
        for (auto w = arpa.unigrams.cbegin(); w != arpa.unigrams.cend(); ++w) {
            if (w.key() == QStringLiteral("<s>"))
                continue;
            if (h->contains(w.key()))
                mass += std::pow(10.0, h->value(w.key()));
            else
                mass += backoff * std::pow(10.0, w.value().first);
        }
        EXPECT_NEAR(mass, 1.0, 1e-4) << qPrintable(h.key());
    }
    // Seen continuations are far likelier than unseen ones.
    EXPECT_GT(arpa.bigrams[QStringLiteral("he")][QStringLiteral("might")], -0.5);
    // "amiable" is in the vocabulary but never follows "he", so it must be reached through the
    // backoff and not be listed.
    EXPECT_FALSE(arpa.bigrams[QStringLiteral("he")].contains(QStringLiteral("amiable")));
}
