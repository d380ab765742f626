/*
 * Checks the model behind the preparation screen: the recognition language and its hint, the
 * permissions it asks for, its texts, and the launch of a session. The script is the shared state:
 * tests change it after the model is made and expect the model to follow. A launch saves through
 * the library's context and only then hands the script to presentPrompterSession, which here just
 * records it. Permissions come from a fake, and the store can be told to fail its next save.
 */
#include "prompter/PreparationModel.h"
#include "model/LibraryErrors.h"
#include "platform/async/ErrorKind.h"

#include "model/LibraryFixture.h"
#include "model/ScriptItem.h"
#include "platform/settings/Preferences.h"
#include "support/FakeDevicePermissions.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace lunavek;
using platform::DeviceAuthorization;
using Kind = PreparationLanguageHint::Kind;

namespace {

// Handed to the text methods directly, next to the interface language set by the guard below.
const QLocale kChinese = QLocale(QStringLiteral("zh-Hans"));
const QLocale kEnglish = QLocale(QStringLiteral("en"));

const QString kEnglishBody = QStringLiteral("Good evening, everyone. Thank you for coming tonight.");
const QString kChineseBody = QStringLiteral("大家好，欢迎收看今天的节目。");

// Sets the interface language for one test and puts the old one back.
class InterfaceLanguage {
public:
    // Notes whether a language was stored at all besides its value, since the value alone can't
    // tell "not set" from "set". Both are read before the new language is written.
    explicit InterfaceLanguage(const QString& language)
        : m_had(platform::Preferences::shared().contains(platform::Preferences::appLanguageKey)),
          m_old(platform::Preferences::shared().appLanguage())
    {
        platform::Preferences::shared().setAppLanguage(language);
    }
    // Removes the key if there was none before, so no choice is left behind. Guards may be nested:
    // the inner one puts back the language of the outer one.
    ~InterfaceLanguage()
    {
        if (m_had)
            platform::Preferences::shared().setAppLanguage(m_old);
        else
            platform::Preferences::shared().remove(platform::Preferences::appLanguageKey);
    }

private:
    bool m_had;
    QString m_old;
};

class PreparationModelTest : public test::LibraryTest {
public:
    // Builds the model on the fixture's own context and permissions, so a test can change either
    // one under a living model.
    std::unique_ptr<PreparationModel> makeModel(const std::shared_ptr<ScriptItem>& script)
    {
        PreparationModel::Services services;
        services.context = &context();
        services.permissions = &permissions;
        // Records the scripts in order, which lets a test check both that a session was presented
        // and that none was.
        services.presentPrompterSession
            = [this](const std::shared_ptr<ScriptItem>& shown) { presented.push_back(shown); };
        return std::make_unique<PreparationModel>(script, std::move(services));
    }

    test::FakeDevicePermissions permissions;
    std::vector<std::shared_ptr<ScriptItem>> presented;
    // A member, so it is in force before SetUp and until after TearDown. A test that needs English
    // puts a second guard on top.
    InterfaceLanguage language { QStringLiteral("zh-Hans") };
};

// stored is the tag as the script holds it and selection is what the picker shows for it; the two
// differ for regional or unknown tags.
struct LanguageCase {
    const char* name;
    QString body;
    QString stored;
    QString selection;
    Kind kind;
    QString chineseText;
};

} // namespace

TEST_F(PreparationModelTest, LanguageSelectionHintAndMismatch)
{
    const QString whiteSpace = QStringLiteral("  \n\t ");
    // The tags are read loosely: En-GB counts as en-US, ZH-tw as zh-CN, and fr or an empty tag as
    // auto. Text without content is taken for Chinese under auto, yet it never counts as a
    // mismatch when English is chosen. Leading white space doesn't hide the language of the word
    // after it.
    const std::vector<LanguageCase> cases {
        { "English text, Chinese chosen", kEnglishBody, "zh-CN", "zh-CN", Kind::mismatch,
            "文稿内容看起来是English，与所选识别语言不一致，跟读可能无法定位。" },
        { "English text, auto", kEnglishBody, "auto", "auto", Kind::automatic,
            "语音跟读将根据文稿内容识别为：English" },
        { "English text, English chosen", kEnglishBody, "en-US", "en-US", Kind::chosen, "语音跟读按English识别" },
        { "Chinese text, English chosen", kChineseBody, "En-GB", "en-US", Kind::mismatch,
            "文稿内容看起来是中文普通话，与所选识别语言不一致，跟读可能无法定位。" },
        { "Chinese text, auto", kChineseBody, "auto", "auto", Kind::automatic,
            "语音跟读将根据文稿内容识别为：中文普通话" },
        { "empty text, English chosen", "", "en-US", "en-US", Kind::chosen, "语音跟读按English识别" },
        { "English text after white space", whiteSpace + "Hello", "en-US", "en-US", Kind::chosen,
            "语音跟读按English识别" },
        { "white space only, English chosen", whiteSpace, "en-US", "en-US", Kind::chosen, "语音跟读按English识别" },
        { "empty text, auto", "", "auto", "auto", Kind::automatic, "语音跟读将根据文稿内容识别为：中文普通话" },
        { "Taiwanese code reads as Chinese", kChineseBody, "ZH-tw", "zh-CN", Kind::chosen, "语音跟读按中文普通话识别" },
        { "unknown code reads as auto", kEnglishBody, "fr", "auto", Kind::automatic,
            "语音跟读将根据文稿内容识别为：English" },
        { "empty code reads as auto", kChineseBody, "", "auto", Kind::automatic,
            "语音跟读将根据文稿内容识别为：中文普通话" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = ScriptItem::make(QStringLiteral("稿"), c.body, clock);
        script->setRecognitionLanguage(c.stored);
        auto model = makeModel(script);
        EXPECT_EQ(model->recognitionLanguageSelection(), c.selection);
        const auto hint = model->languageHint(kChinese);
        EXPECT_EQ(hint.kind, c.kind);
        EXPECT_EQ(hint.text, c.chineseText);
        // The flag and the hint have to agree, or the screen could warn in one place and not in
        // the other.
        EXPECT_EQ(model->hasLanguageMismatch(), c.kind == Kind::mismatch);
        // Reading the selection never rewrites what is stored.
        EXPECT_EQ(script->recognitionLanguage(), c.stored);
    }
}

TEST_F(PreparationModelTest, HintTextsInEnglish)
{
    // Stands on top of the fixture's Chinese guard and gives way to it at the end of the test.
    InterfaceLanguage english(QStringLiteral("en"));
    auto script = ScriptItem::make(QStringLiteral("Talk"), kEnglishBody, clock);
    script->setRecognitionLanguage(QStringLiteral("zh-CN"));
    auto model = makeModel(script);
    EXPECT_EQ(model->languageHint(kEnglish).text.toStdString(),
        "The script looks like English, which doesn’t match the selected recognition language. Voice following "
        "may lose its place.");
    // Same model, same text: with the choice back on automatic, the mismatch has to turn into the
    // plain hint.
    model->setRecognitionLanguageSelection(PreparationModel::automaticLanguage);
    EXPECT_EQ(model->languageHint(kEnglish).text, "Voice following will recognize the script as: English");
    // With the text gone there is nothing to detect, so the hint falls back to Mandarin without a
    // new model.
    script->setBody(QString());
    EXPECT_EQ(model->languageHint(kEnglish).text, "Voice following will recognize the script as: Mandarin Chinese");
}

TEST_F(PreparationModelTest, PickingALanguageStoresTheTagAsItIs)
{
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    // This regional tag already reads as Chinese in the picker, so the test can tell a stored tag
    // from a merely displayed one.
    script->setRecognitionLanguage(QStringLiteral("zh-TW"));
    auto model = makeModel(script);
    QSignalSpy changed(script.get(), &ScriptItem::recognitionLanguageChanged);
    // The order makes each pick a real change, from zh-TW to English, to automatic, to Chinese,
    // which is why three signals are expected.
    for (const QString& tag :
        { PreparationModel::englishLanguage, PreparationModel::automaticLanguage, PreparationModel::chineseLanguage }) {
        model->setRecognitionLanguageSelection(tag);
        EXPECT_EQ(script->recognitionLanguage(), tag);
        EXPECT_EQ(model->recognitionLanguageSelection(), tag);
    }
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(PreparationModelTest, RequiredPermissionsAndTheCard)
{
    using P = LunavekPermission;
    const auto denied = DeviceAuthorization::denied;
    const auto restricted = DeviceAuthorization::restricted;
    const auto asked = DeviceAuthorization::notDetermined;
    const auto allowed = DeviceAuthorization::authorized;
    // card is true when a permission that the mode requires is denied or restricted.
    struct Case {
        bool record;
        bool voice;
        DeviceAuthorization camera;
        DeviceAuthorization microphone;
        std::vector<P> required;
        bool card;
    };
    // A permission not yet asked for brings no card, as the system can still ask. A refused camera
    // doesn't matter without recording: voice following alone requires the microphone and speech,
    // and plain prompting requires nothing.
    const std::vector<Case> cases {
        { true, false, denied, allowed, { P::camera, P::microphone }, true },
        { true, false, restricted, allowed, { P::camera, P::microphone }, true },
        { true, false, allowed, denied, { P::camera, P::microphone }, true },
        { true, true, allowed, allowed, { P::camera, P::microphone, P::speech }, false },
        { true, true, asked, asked, { P::camera, P::microphone, P::speech }, false },
        { false, true, allowed, denied, { P::microphone, P::speech }, true },
        { false, true, allowed, restricted, { P::microphone, P::speech }, true },
        { false, true, denied, allowed, { P::microphone, P::speech }, false },
        { false, true, denied, asked, { P::microphone, P::speech }, false },
        { false, false, denied, denied, {}, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " voice " << c.voice << " camera " << int(c.camera)
                                        << " microphone " << int(c.microphone));
        // Set before the model is made, so that its first reading already finds them.
        permissions.camera = c.camera;
        permissions.microphone = c.microphone;
        auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
        script->setRecordVideo(c.record);
        script->setVoiceFollowing(c.voice);
        auto model = makeModel(script);
        EXPECT_EQ(model->requiredPermissions(), c.required);
        EXPECT_EQ(model->showsPermissionCard(), c.card);
    }
}

TEST_F(PreparationModelTest, TheCardFollowsTheModeAndGoesAfterReactivationOnceAllowed)
{
    permissions.camera = DeviceAuthorization::denied;
    permissions.microphone = DeviceAuthorization::authorized;
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    auto model = makeModel(script);
    QSignalSpy card(model.get(), &PreparationModel::showsPermissionCardChanged);
    QSignalSpy refresh(model.get(), &PreparationModel::permissionRefreshChanged);
    EXPECT_FALSE(model->showsPermissionCard());

    // The camera was refused from the start, but it becomes a required permission only now, so the
    // card appears with the mode.
    script->setRecordVideo(true);
    EXPECT_TRUE(model->showsPermissionCard());
    ASSERT_EQ(card.count(), 1);

    // Allowed in the system settings: nothing moves until the window is
    // active again; going inactive reads nothing.
    permissions.camera = DeviceAuthorization::authorized;
    model->handleScenePhaseChange(false);
    EXPECT_TRUE(model->showsPermissionCard());
    EXPECT_EQ(refresh.count(), 0);
    // Kept to show that activation gives out a new value, not just a signal.
    const QUuid before = model->permissionRefresh();
    model->handleScenePhaseChange(true);
    EXPECT_FALSE(model->showsPermissionCard());
    EXPECT_NE(model->permissionRefresh(), before);
    EXPECT_EQ(refresh.count(), 1);
    // Two changes in all: the card came with record mode and went with this activation.
    EXPECT_EQ(card.count(), 2);
    // A further activation with nothing changed announces no card change.
    model->handleScenePhaseChange(true);
    // Only a card that comes or goes is announced, so the count stays at two.
    EXPECT_EQ(card.count(), 2);
}

TEST_F(PreparationModelTest, LaunchInsertsANewScriptSavesAndPresents)
{
    auto script = ScriptItem::make(QString(), kChineseBody, clock);
    // The model is made before the choices below, so the launch has to save the script as it
    // stands then, not as it was here.
    auto model = makeModel(script);
    script->setRecordVideo(true);
    script->setVoiceFollowing(true);
    script->setScrollSpeed(75);
    script->setFontSize(48);
    script->setRecognitionLanguage(QStringLiteral("en-US"));
    // The script isn't in the store yet, so the launch has to insert it as well as save it.
    ASSERT_EQ(script->persistenceState(), platform::PersistentObject::State::transient);

    EXPECT_TRUE(model->launchSession());
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented.front(), script);
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::persisted);
    EXPECT_FALSE(model->operationError());

    // Reads the library back from the disk, so the checks below don't rest on the objects in
    // memory.
    const auto stored = scriptsOnDisk();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->id(), script->id());
    EXPECT_EQ(stored[0]->body(), kChineseBody);
    EXPECT_TRUE(stored[0]->recordVideo());
    EXPECT_TRUE(stored[0]->voiceFollowing());
    EXPECT_EQ(stored[0]->scrollSpeed(), 75);
    EXPECT_EQ(stored[0]->fontSize(), 48);
    EXPECT_EQ(stored[0]->recognitionLanguage(), "en-US");
}

TEST_F(PreparationModelTest, LaunchSavesTheChoicesOfAStoredScript)
{
    // Already stored, so the launch has a change to save but nothing to insert; the single script
    // found on disk confirms that.
    auto script = storedScript(QStringLiteral("开场白"), kChineseBody);
    auto model = makeModel(script);
    script->setVoiceFollowing(true);
    EXPECT_TRUE(model->launchSession());
    EXPECT_EQ(presented.size(), 1u);
    EXPECT_FALSE(context().hasChanges());
    const auto stored = scriptsOnDisk();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0]->voiceFollowing());
}

TEST_F(PreparationModelTest, AFailedSaveShowsTheErrorAndPresentsNothing)
{
    auto script = ScriptItem::make(QString(), kChineseBody, clock);
    auto model = makeModel(script);
    QSignalSpy errors(model.get(), &PreparationModel::operationErrorChanged);
    // Fails one save only, which lets the second launch below go through.
    container->failNextSave({ platform::ErrorKind::database, QStringLiteral("database or disk is full") });

    EXPECT_FALSE(model->launchSession());
    EXPECT_TRUE(presented.empty());
    // The message shown is the one worded for the library, not the raw text of the database.
    EXPECT_EQ(model->operationError(),
        wordedLibraryError({ platform::ErrorKind::database, "database or disk is full" }).message);
    EXPECT_EQ(errors.count(), 1);
    // The script stays inserted, so pressing the button again stores it.
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::inserted);
    EXPECT_TRUE(scriptsOnDisk().empty());

    // Dismisses the error, as closing the message would, before the second try.
    model->setOperationError(std::nullopt);
    EXPECT_TRUE(model->launchSession());
    EXPECT_EQ(presented.size(), 1u);
    // Still one script: the second launch saves the one already inserted and adds no copy.
    EXPECT_EQ(scriptsOnDisk().size(), 1u);
}

TEST_F(PreparationModelTest, ABlankScriptCannotBeLaunched)
{
    // The title has text but the body is only white space, and it is the body that decides.
    auto script = ScriptItem::make(QStringLiteral("标题"), QStringLiteral(" \n\t"), clock);
    auto model = makeModel(script);
    QSignalSpy can(model.get(), &PreparationModel::canLaunchChanged);
    EXPECT_FALSE(model->canLaunch());
    // The launch refuses by itself, without relying on a disabled button, and stops before the
    // insert: the script is still transient afterwards.
    EXPECT_FALSE(model->launchSession());
    EXPECT_TRUE(presented.empty());
    EXPECT_EQ(script->persistenceState(), platform::PersistentObject::State::transient);

    // White space in front of real text does no harm.
    script->setBody(QStringLiteral(" 你好"));
    EXPECT_TRUE(model->canLaunch());
    script->setBody(QStringLiteral("你好，朋友"));
    script->setBody(QString());
    EXPECT_FALSE(model->canLaunch());
    // One signal for becoming launchable and one for the emptied body. The edit in between kept it
    // launchable and announces nothing.
    EXPECT_EQ(can.count(), 2);
}

TEST_F(PreparationModelTest, ValueTextsAndLaunchLabels)
{
    auto script = ScriptItem::make(QStringLiteral("稿"), kChineseBody, clock);
    auto model = makeModel(script);
    // The default speed 44 lies off the slider's grid and shows as it is.
    EXPECT_EQ(model->speedText(kChinese), "44 pt/s");
    EXPECT_EQ(model->fontSizeText(kChinese), "32 pt");
    // Fractions are cut, not rounded: 57.9 reads 57 and 33.7 reads 33, in either locale.
    script->setScrollSpeed(57.9);
    script->setFontSize(33.7);
    EXPECT_EQ(model->speedText(kChinese), "57 pt/s");
    EXPECT_EQ(model->fontSizeText(kEnglish), "33 pt");

    // These are the Chinese lookup keys, which still have to be translated before they are shown.
    EXPECT_EQ(model->modeLabelKey(), "只提词");
    EXPECT_EQ(model->modeSymbol(), "text.alignleft");
    EXPECT_EQ(model->launchButtonLabelKey(), "开始提词");
    EXPECT_EQ(model->launchButtonSymbol(), "play.fill");
    // The same model switches all four values once the script records video.
    script->setRecordVideo(true);
    EXPECT_EQ(model->modeLabelKey(), "边录边读");
    EXPECT_EQ(model->modeSymbol(), "video");
    EXPECT_EQ(model->launchButtonLabelKey(), "进入录制");
    EXPECT_EQ(model->launchButtonSymbol(), "video.fill");
}
