/*
 * Tests the settings store against real files in temporary directories: what it returns when
 * nothing is stored, what survives a reopen, and how it copes with damaged input. Most tests write
 * a file or use the setters, open a Preferences on that path and compare the getters with the
 * defaults or the stored values. Reading goes through checks, so text that does not parse, numbers
 * out of range and broken lines lead to usable values. Where a file is reopened, the earlier
 * instance is closed first by leaving its scope.
 */
#include "platform/settings/Preferences.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using lunavek::platform::Preferences;
using lunavek::test::makeTempDir;

TEST(Preferences, DefaultsComeFromCodeAndNothingIsStored)
{
    Preferences prefs(makeTempDir("prefs") + "/Lunavek.conf");
    EXPECT_EQ(prefs.appLanguage(), "system");
    EXPECT_EQ(prefs.defaultFontSize(), 32);
    EXPECT_EQ(prefs.defaultScrollSpeed(), 44);
    EXPECT_FALSE(prefs.defaultRecordVideo());
    EXPECT_TRUE(prefs.defaultVoiceFollowing());
    EXPECT_TRUE(prefs.countdownEnabled());
    EXPECT_TRUE(prefs.keepScreenAwake());
    EXPECT_FALSE(prefs.prompterMirrored());
    EXPECT_DOUBLE_EQ(prefs.prompterFocusRatio(), 0.02);
    EXPECT_DOUBLE_EQ(prefs.recordingFocusRatio(), 0);
    EXPECT_TRUE(prefs.prompterGuideEnabled());
    EXPECT_FALSE(prefs.scriptSortByTitle());
    // Checked after the getters have run, so it also shows that reading a default does not write
    // it to the store.
    for (const char* key : { Preferences::appLanguageKey, Preferences::defaultFontSizeKey,
             Preferences::countdownEnabledKey, Preferences::scriptSortByTitleKey })
        EXPECT_FALSE(prefs.contains(QString::fromLatin1(key))) << key;
}

TEST(Preferences, WritesSurviveReopenAndSignalOnlyRealChanges)
{
    const QString path = makeTempDir("prefs") + "/Lunavek.conf";
    {
        Preferences prefs(path);
        QSignalSpy spy(&prefs, &Preferences::changed);
        prefs.setDefaultFontSize(48);
        prefs.setDefaultFontSize(48);
        prefs.setPrompterMirrored(true);
        prefs.setAppLanguage("en");
        // Four calls but three signals, because setting 48 a second time changes nothing.
        ASSERT_EQ(spy.count(), 3);
        EXPECT_EQ(spy.at(0).at(0).toString(), "defaultFontSize");
        EXPECT_EQ(spy.at(2).at(0).toString(), "appLanguage");
        // Writing the default value still stores it: stored and absent differ.
        prefs.setCountdownEnabled(true);
        EXPECT_TRUE(prefs.contains("countdownEnabled"));
        // Writes the settings out before the second instance opens the same path.
        prefs.sync();
    }
    Preferences reopened(path);
    EXPECT_EQ(reopened.defaultFontSize(), 48);
    EXPECT_TRUE(reopened.prompterMirrored());
    EXPECT_EQ(reopened.appLanguage(), "en");
    EXPECT_TRUE(reopened.contains("countdownEnabled"));
    QSignalSpy spy(&reopened, &Preferences::changed);
    // Removing a stored value that differs from the default counts as a change: the getter goes
    // back to "system" and one signal is sent.
    reopened.remove("appLanguage");
    EXPECT_EQ(reopened.appLanguage(), "system");
    EXPECT_EQ(spy.count(), 1);
}

TEST(Preferences, SceneStorageIsPerWindow)
{
    Preferences prefs(makeTempDir("prefs") + "/Lunavek.conf");
    EXPECT_FALSE(prefs.sceneContains("main-1", "selectedRootTab"));
    // The same key is used for two windows, so one value would overwrite the other if the window
    // were not part of the key.
    prefs.setSceneValue("main-1", "selectedRootTab", 2);
    prefs.setSceneValue("main-2", "selectedRootTab", 3);
    EXPECT_EQ(prefs.sceneValue("main-1", "selectedRootTab").toInt(), 2);
    EXPECT_EQ(prefs.sceneValue("main-2", "selectedRootTab").toInt(), 3);
}

TEST(Preferences, UnreadableValuesAndFilesFallBackToDefaults)
{
    const QString dir = makeTempDir("prefs");
    const QString path = dir + "/Lunavek.conf";
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The group and the keys are valid here and only the values are not, so each getter has to
        // fall back by itself.
        f.write("[General]\ndefaultFontSize=huge\ncountdownEnabled=maybe\nprompterFocusRatio=nan\n");
    }
    Preferences prefs(path);
    EXPECT_EQ(prefs.defaultFontSize(), 32);
    EXPECT_TRUE(prefs.countdownEnabled());
    EXPECT_DOUBLE_EQ(prefs.prompterFocusRatio(), 0.02);

    const QString garbagePath = dir + "/Garbage.conf";
    {
        QFile f(garbagePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is passed explicitly because the data starts with a zero byte, which would
        // otherwise end the string at once.
        f.write(QByteArray("\x00\xff\xfe[\x01garbage\n=\n[[[", 16));
    }
    Preferences garbage(garbagePath);
    EXPECT_EQ(garbage.defaultScrollSpeed(), 44);
    // A store opened on such a file still accepts and returns new values.
    garbage.setDefaultScrollSpeed(60);
    EXPECT_EQ(garbage.defaultScrollSpeed(), 60);
}

// One broken line costs only that line: the settings around it (the
// interface language among them) stay, the file as it was is kept aside, and
// a second broken file gets a backup of its own.
TEST(Preferences, ABrokenLineKeepsTheOtherSettingsAndEveryBackup)
{
    const QString dir = makeTempDir("prefs-broken");
    const QString path = dir + "/Lunavek.conf";
    // Truncate makes the second call replace the whole file instead of leaving the tail of a
    // longer first one.
    auto writeFile = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    auto readFile = [](const QString& file) {
        QFile f(file);
        // The marker keeps a backup that does not exist from looking like an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    // The third line opens a group without closing it. Font size 48 follows that line and is still
    // read as a general setting, and the proper scenes group after it keeps the tab of window
    // main.
    const QByteArray first = "[General]\nappLanguage=zh-Hans\n[scenes\ndefaultFontSize=48\n"
                             "[scenes]\nmain\\selectedRootTab=recordings\n";
    writeFile(first);
    {
        Preferences prefs(path);
        EXPECT_TRUE(prefs.wasUnreadable());
        EXPECT_EQ(prefs.appLanguage(), "zh-Hans");
        EXPECT_EQ(prefs.defaultFontSize(), 48);
        EXPECT_EQ(prefs.sceneValue("main", "selectedRootTab").toString(), "recordings");
        EXPECT_EQ(prefs.setAsidePath(), path + ".unreadable");
    }
    // The backup holds the file byte for byte, broken line included, while the file at path now
    // holds only readable settings.
    EXPECT_EQ(readFile(path + ".unreadable"), first);
    {
        Preferences reopened(path);
        EXPECT_FALSE(reopened.wasUnreadable()) << "the kept settings are a readable file";
        EXPECT_EQ(reopened.appLanguage(), "zh-Hans");
        EXPECT_EQ(reopened.defaultFontSize(), 48);
    }

    // Broken in a different place, and with other values, so the two backups can be told apart.
    const QByteArray second = "[General]\nappLanguage=en\n[General\ncountdownEnabled=false\n";
    writeFile(second);
    {
        Preferences prefs(path);
        EXPECT_EQ(prefs.appLanguage(), "en");
        EXPECT_FALSE(prefs.countdownEnabled());
        // The plain name is taken by the first backup, so the next one gets a number.
        EXPECT_EQ(prefs.setAsidePath(), path + ".unreadable-2");
    }
    EXPECT_EQ(readFile(path + ".unreadable"), first) << "the first backup is never overwritten";
    EXPECT_EQ(readFile(path + ".unreadable-2"), second);
}

// Numbers in the settings file far out of range read back at the nearest end
// of their range; infinities and NaN read as the key's default, so no stored
// value reaches a conversion to an integer that cannot hold it.
TEST(Preferences, OutOfRangeNumbersReadWithinTheirRangesAndNonFiniteOnesAsTheDefault)
{
    // One stored text is tried for four settings; the other members are what each getter should
    // then return.
    struct Case {
        const char* stored;
        double fontSize;
        double speed;
        double focusRatio;
        double recordingFocusRatio;
    };
    // The finite rows give the ranges: 20 to 64 for the font size, 15 to 120 for the speed and 0
    // to 0.46 for both ratios. Infinity does not go to the nearest end: inf gives font size 32,
    // not 64. For the recording ratio the default 0 is also the lower end.
    const Case cases[] = {
        { "1e300", 64, 120, 0.46, 0.46 },
        { "-1e300", 20, 15, 0, 0 },
        { "inf", 32, 44, 0.02, 0 },
        { "-inf", 32, 44, 0.02, 0 },
        { "nan", 32, 44, 0.02, 0 },
    };
    for (const Case& c : cases) {
        // Adds the stored text to any failure message, since the checks below are the same for
        // every row.
        SCOPED_TRACE(c.stored);
        const QString path = makeTempDir("prefs-range") + "/Lunavek.conf";
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[General]\n");
            // Writes the same text under all four keys, so one file covers a whole row.
            for (const char* key : { Preferences::defaultFontSizeKey, Preferences::defaultScrollSpeedKey,
                     Preferences::prompterFocusRatioKey, Preferences::recordingFocusRatioKey })
                f.write(QByteArray(key) + '=' + c.stored + '\n');
        }
        Preferences prefs(path);
        EXPECT_EQ(prefs.defaultFontSize(), c.fontSize);
        EXPECT_EQ(prefs.defaultScrollSpeed(), c.speed);
        EXPECT_EQ(prefs.prompterFocusRatio(), c.focusRatio);
        EXPECT_EQ(prefs.recordingFocusRatio(), c.recordingFocusRatio);
    }
}
