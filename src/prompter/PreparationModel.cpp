/*
 * Turns a script record into the values, hints and launch state that a screen needs before a
 * prompter session. Most getters read the record on demand, while launch readiness and the need
 * for a permission card are cached so that their signals fire only on real changes. The
 * constructor fills both caches before it listens to the record, whose signals then keep them
 * current. A launch checks the cached readiness, then inserts, saves and presents in that order.
 */
#include "prompter/PreparationModel.h"

#include "model/RecognitionLanguage.h"
#include "model/ScriptItem.h"
#include "model/UsageMode.h"
#include "platform/i18n/Localization.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <cmath>

namespace lunavek {

const QString PreparationModel::automaticLanguage = QStringLiteral("auto");
const QString PreparationModel::chineseLanguage = QStringLiteral("zh-CN");
const QString PreparationModel::englishLanguage = QStringLiteral("en-US");

namespace {

// A value as a whole number, cut toward zero.
QString wholeNumber(double value)
{
    // The cast drops the fraction instead of rounding, so 44.9 becomes "44". Both callers pass
    // values already held within the slider ranges, so they fit a qint64.
    return QString::number(qint64(std::trunc(value)));
}

} // namespace

PreparationModel::PreparationModel(std::shared_ptr<ScriptItem> script, Services services, QObject* parent)
    : QObject(parent), m_script(std::move(script)), m_context(services.context),
      m_presentPrompterSession(std::move(services.presentPrompterSession)), m_permissions(services.permissions)
{
    // Nobody can be connected to the model yet, so a view has to read both flags through their
    // getters once and use the signals only for later changes.
    m_canLaunch = hasVisibleText(m_script->body());
    m_showsPermissionCard = false;
    readPermissions();
    connect(m_script.get(), &ScriptItem::bodyChanged, this, &PreparationModel::updateCanLaunch);
    connect(m_script.get(), &ScriptItem::recordVideoChanged, this, &PreparationModel::readPermissions);
    connect(m_script.get(), &ScriptItem::voiceFollowingChanged, this, &PreparationModel::readPermissions);
}

QString PreparationModel::recognitionLanguageSelection() const
{
    // Lowering the case first makes the prefix tests accept any spelling: "ZH-Hant" selects
    // Chinese and "en-GB" selects English. An empty or other value falls through to automatic.
    const QString stored = m_script->recognitionLanguage().toLower();
    if (stored.startsWith(QLatin1String("zh")))
        return chineseLanguage;
    if (stored.startsWith(QLatin1String("en")))
        return englishLanguage;
    return automaticLanguage;
}

void PreparationModel::setRecognitionLanguageSelection(const QString& tag)
{
    m_script->setRecognitionLanguage(tag);
}

QString PreparationModel::detectedLanguage() const
{
    return detectRecognitionLocale(m_script->body());
}

bool PreparationModel::hasLanguageMismatch() const
{
    const QString selection = recognitionLanguageSelection();
    // The text check comes before detection, so an empty script never raises a warning about a
    // language it does not contain.
    if (selection == automaticLanguage || !hasVisibleText(m_script->body()))
        return false;
    return selection != detectedLanguage();
}

PreparationLanguageHint PreparationModel::languageHint(const std::optional<QLocale>& locale) const
{
    // The mismatch is tested first because such a script also has a chosen language and would
    // otherwise get the plain hint at the end.
    if (hasLanguageMismatch()) {
        return { PreparationLanguageHint::Kind::mismatch,
            appLocalizedString(QStringLiteral("文稿内容看起来是%@，与所选识别语言不一致，跟读可能无法定位。"),
                { recognitionLanguageDisplayName(detectedLanguage()) }, locale) };
    }
    const QString selection = recognitionLanguageSelection();
    if (selection == automaticLanguage) {
        return { PreparationLanguageHint::Kind::automatic,
            appLocalizedString(QStringLiteral("语音跟读将根据文稿内容识别为：%@"),
                { recognitionLanguageDisplayName(m_script->effectiveRecognitionLanguage()) }, locale) };
    }
    return { PreparationLanguageHint::Kind::chosen,
        appLocalizedString(QStringLiteral("语音跟读按%@识别"), { recognitionLanguageDisplayName(selection) }, locale) };
}

std::vector<LunavekPermission> PreparationModel::requiredPermissions() const
{
    std::vector<LunavekPermission> needed;
    if (m_script->recordVideo())
        needed = { LunavekPermission::camera, LunavekPermission::microphone };
    // The microphone serves both features but is listed once: recording with voice following gives
    // camera, microphone, speech; voice following alone gives microphone, speech; neither gives an
    // empty list.
    if (m_script->voiceFollowing()) {
        if (!m_script->recordVideo())
            needed.push_back(LunavekPermission::microphone);
        needed.push_back(LunavekPermission::speech);
    }
    return needed;
}

void PreparationModel::handleScenePhaseChange(bool active)
{
    if (!active)
        return;
    // The token is renewed before the check below, so listeners are told to refresh even when the
    // card's visibility stays the same.
    m_permissionRefresh = QUuid::createUuid();
    emit permissionRefreshChanged(m_permissionRefresh);
    readPermissions();
}

void PreparationModel::readPermissions()
{
    const auto needed = requiredPermissions();
    // An empty list makes any_of false, which hides the card when the mode needs no device.
    const bool shows = std::any_of(needed.begin(), needed.end(), [this](LunavekPermission permission) {
        return permission != LunavekPermission::speech && isDenied(permission, permissions());
    });
    if (shows == m_showsPermissionCard)
        return;
    m_showsPermissionCard = shows;
    emit showsPermissionCardChanged(shows);
}

const platform::DevicePermissions& PreparationModel::permissions() const
{
    if (m_permissions)
        return *m_permissions;
    return devicePermissions();
}

double PreparationModel::scrollSpeed() const
{
    return platform::boundedSetting(
        m_script->scrollSpeed(), minimumSpeed, maximumSpeed, ScriptItem::defaultScrollSpeed);
}

double PreparationModel::fontSize() const
{
    return platform::boundedSetting(
        m_script->fontSize(), minimumFontSize, maximumFontSize, ScriptItem::defaultFontSize);
}

QString PreparationModel::speedText(const std::optional<QLocale>& locale) const
{
    return appLocalizedString(QStringLiteral("%lld pt/s"), { wholeNumber(scrollSpeed()) }, locale);
}

QString PreparationModel::fontSizeText(const std::optional<QLocale>& locale) const
{
    return appLocalizedString(QStringLiteral("%lld pt"), { wholeNumber(fontSize()) }, locale);
}

QString PreparationModel::modeLabelKey() const
{
    return usageModeTitleKey(m_script->recordVideo());
}

QString PreparationModel::modeSymbol() const
{
    return m_script->recordVideo() ? QStringLiteral("video") : QStringLiteral("text.alignleft");
}

QString PreparationModel::launchButtonLabelKey() const
{
    return m_script->recordVideo() ? QStringLiteral(LUNAVEK_KEY("进入录制")) : QStringLiteral(LUNAVEK_KEY("开始提词"));
}

QString PreparationModel::launchButtonSymbol() const
{
    return m_script->recordVideo() ? QStringLiteral("video.fill") : QStringLiteral("play.fill");
}

bool PreparationModel::canLaunch() const
{
    return m_canLaunch;
}

void PreparationModel::updateCanLaunch()
{
    const bool can = hasVisibleText(m_script->body());
    // Ordinary typing stops here; the signal is sent only when the body passes between blank and
    // visible text.
    if (can == m_canLaunch)
        return;
    m_canLaunch = can;
    emit canLaunchChanged(can);
}

bool PreparationModel::launchSession()
{
    // The context is held by a QPointer, so a store destroyed earlier reads as null here and the
    // launch stops without an error message.
    if (!m_canLaunch || !m_context)
        return false;
    if (!m_script->context())
        m_context->insert(m_script);
    // Saving comes before presenting, so no session opens on choices that could not be stored.
    if (const auto saved = m_context->save(); !saved) {
        setOperationError(saved.error().message);
        return false;
    }
    if (m_presentPrompterSession)
        m_presentPrompterSession(m_script);
    return true;
}

void PreparationModel::setOperationError(std::optional<QString> message)
{
    // The view forwards messages both ways between this model and its alert; stopping on an equal
    // value keeps that exchange from going round in a loop.
    if (message == m_operationError)
        return;
    m_operationError = std::move(message);
    emit operationErrorChanged(m_operationError);
}

} // namespace lunavek
