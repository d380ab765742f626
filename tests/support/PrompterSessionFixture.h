#pragma once

#include "model/LibrarySchema.h"
#include "model/ScriptItem.h"
#include "platform/async/Clock.h"
#include "platform/async/Scheduler.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContainer.h"
#include "platform/store/ModelContext.h"
#include "prompter/PrompterSessionModel.h"
#include "support/FakeSessionServices.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>

#include <memory>
#include <utility>
#include <vector>

namespace lunavek::test {

// Sets the interface language for one scope and puts the previous one back.
class InterfaceLanguageGuard {
public:
    explicit InterfaceLanguageGuard(const QString& language) : m_previous(platform::Preferences::shared().appLanguage())
    {
        platform::Preferences::shared().setAppLanguage(language);
    }
    ~InterfaceLanguageGuard() { platform::Preferences::shared().setAppLanguage(m_previous); }
    InterfaceLanguageGuard(const InterfaceLanguageGuard&) = delete;
    InterfaceLanguageGuard& operator=(const InterfaceLanguageGuard&) = delete;

private:
    QString m_previous;
};

// One prompter session on fakes, virtual time, private settings and a
// private library. Build the script, set the settings, then build() and
// appear(). Tasks start on the next event-loop turn: settle() runs the
// loop until it is quiet, advance() moves virtual time in small steps with
// the loop run in between.
struct PrompterSessionFixture {
    platform::ManualClock clock { 100.0 };
    platform::ManualScheduler scheduler { &clock };
    std::unique_ptr<platform::Preferences> preferences;
    std::unique_ptr<platform::ModelContainer> library;
    FakeSessionServices fakes;
    std::shared_ptr<ScriptItem> script;
    std::vector<std::pair<bool, QUuid>> keepAwakeCalls;
    int dismissals = 0;
    bool withDismiss = true;
    // When set before build(), the session gets this camera instead of the
    // fake one (fakes.camera is then not to be used).
    std::unique_ptr<SessionCamera> cameraInstead;
    std::unique_ptr<PrompterSessionModel> model;
    // The session build() made, wherever it went since.
    QPointer<PrompterSessionModel> built;

    PrompterSessionFixture()
    {
        const QString folder = makeTempDir(QStringLiteral("session"));
        preferences = std::make_unique<platform::Preferences>(folder + QStringLiteral("/settings.ini"));
        preferences->setCountdownEnabled(false);
        auto opened = openLibrary(folder + QStringLiteral("/Lunavek.sqlite"), &scheduler);
        if (opened)
            library = std::move(*opened);
        script = ScriptItem::make(QStringLiteral("Talk"), QStringLiteral("第一句。第二句。第三句。"));
    }

    ~PrompterSessionFixture()
    {
        if (!built)
            return;
        if (model)
            PrompterSessionModel::release(std::move(model));
        // A step the test left held would keep its task, and so the session,
        // waiting for ever (also one a view took over); end those waits as a
        // stop would.
        fakes.endWaits();
        for (int i = 0; i < 50 && built; ++i) {
            settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    void setScript(const QString& body, bool recordVideo = false, bool voiceFollowing = false)
    {
        script = ScriptItem::make(QStringLiteral("Talk"), body);
        script->setRecordVideo(recordVideo);
        script->setVoiceFollowing(voiceFollowing);
    }

    PrompterSessionModel& build()
    {
        PrompterSessionModel::Environment environment;
        environment.context = library ? &library->mainContext() : nullptr;
        environment.preferences = preferences.get();
        environment.scheduler = &scheduler;
        environment.clock = &clock;
        environment.keepAwake = [this](bool active, const QUuid& owner) { keepAwakeCalls.emplace_back(active, owner); };
        std::function<void()> onDismiss;
        if (withDismiss)
            onDismiss = [this] { ++dismissals; };
        PrompterSessionServices services = fakes.take();
        if (cameraInstead) {
            services.camera = std::move(cameraInstead);
            fakes.camera = nullptr;
        }
        model = std::make_unique<PrompterSessionModel>(script, onDismiss, std::move(services), environment);
        built = model.get();
        return *model;
    }

    // build() if needed, appear, and run the start-up as far as it goes
    // without time passing.
    PrompterSessionModel& appear()
    {
        if (!model)
            build();
        model->handleAppear();
        settle();
        return *model;
    }

    static void settle()
    {
        for (int i = 0; i < 8; ++i)
            QCoreApplication::processEvents();
    }

    void advance(double seconds, double step = 0.05)
    {
        settle();
        double done = 0;
        while (done + 1e-9 < seconds) {
            const double now = std::min(step, seconds - done);
            scheduler.advance(now);
            done += now;
            settle();
        }
    }

    // A session reading: prompt-only at once, record mode after the first
    // written frame.
    PrompterSessionModel& read()
    {
        appear();
        if (script->recordVideo()) {
            fakes.camera->writeFirstFrame();
            settle();
        }
        return *model;
    }

    // The tops of n rows of equal height.
    static VantoLinePositions evenRows(int n, double height = 50, double first = 0)
    {
        VantoLinePositions positions;
        for (int i = 0; i < n; ++i)
            positions.set(i, first + i * height);
        return positions;
    }

    QStringList takeLog()
    {
        QStringList log = *fakes.log;
        fakes.log->clear();
        return log;
    }
};

} // namespace lunavek::test
