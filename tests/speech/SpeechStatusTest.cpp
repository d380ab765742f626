/*
 * Checks the value types that report speech state: audio activity compares field by field, and
 * each error listed here yields a message in the current interface language. The error test
 * switches one scoped language setting from Chinese to English and reads the same errors again, so
 * a message cached from the first read would fail.
 */
#include "speech/SpeechStatus.h"
#include "platform/settings/Preferences.h"
#include "support/ScopedPreferences.h"

#include <gtest/gtest.h>

using namespace lunavek;

TEST(SpeechAudioActivity, EqualOnlyWhenEveryFieldMatches)
{
    EXPECT_EQ(SpeechAudioActivity::zero(), (SpeechAudioActivity { 0, false, false }));
    // Each flag is flipped alone against zero, so an equality that skipped either one would be
    // caught.
    EXPECT_NE((SpeechAudioActivity { 0, true, false }), SpeechAudioActivity::zero());
    EXPECT_NE((SpeechAudioActivity { 0, false, true }), SpeechAudioActivity::zero());
    EXPECT_NE((SpeechAudioActivity { 0.5, true, true }), (SpeechAudioActivity { 0.25, true, true }));
    EXPECT_EQ((SpeechAudioActivity { 0.5, true, true }), (SpeechAudioActivity { 0.5, true, true }));
}

TEST(LongFormSpeechError, MessagesFollowTheInterfaceLanguageOnEveryRead)
{
    const LongFormSpeechError all[] = {
        LongFormSpeechError::unsupportedLocale,
        LongFormSpeechError::modelUnavailable,
        LongFormSpeechError::audioFormatUnavailable,
        LongFormSpeechError::audioConversionFailed,
        LongFormSpeechError::recognitionStalled,
        LongFormSpeechError::audioInputMissing,
    };
    test::ScopedAppLanguage languageGuard("zh-Hans");
    EXPECT_EQ(errorDescription(LongFormSpeechError::audioInputMissing), "未收到麦克风音频，请检查系统输入设备后重试。");
    // In Chinese the description equals its key, so the keys are themselves the Chinese text.
    for (auto e : all)
        EXPECT_EQ(errorDescription(e), errorDescriptionKey(e));
    languageGuard.set("en");
    EXPECT_EQ(errorDescription(LongFormSpeechError::audioConversionFailed),
        "Microphone audio couldn’t be converted for recognition.");
    QSet<QString> english;
    for (auto e : all) {
        // A message still equal to its key has no English translation.
        EXPECT_NE(errorDescription(e), errorDescriptionKey(e));
        english.insert(errorDescription(e));
    }
    // The set drops duplicates, so two errors sharing one English message would leave 5.
    EXPECT_EQ(english.size(), 6);
}
