#pragma once

#include "prompter/PrompterSessionView.h"

#include "support/PrompterSessionFixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace lunavek::test {

// A session view on fakes and virtual time, laid over a window of its own
// as the main window lays it, with whatever a test installs on it.
struct HostedSession {
    PrompterSessionFixture f;
    QWidget window;
    PrompterSessionView* view = nullptr;
    QPointer<PrompterSessionModel> watch;

    PrompterSessionView& open(
        const QString& body, bool recordVideo = false, bool voiceFollowing = false, QSize size = { 1024, 700 })
    {
        f.setScript(body, recordVideo, voiceFollowing);
        f.build();
        watch = f.model.get();
        view = new PrompterSessionView(
            std::move(f.model), PrompterSessionView::Environment { &f.scheduler, &f.clock }, &window);
        window.resize(size);
        view->setGeometry(window.rect());
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        return *view;
    }

    // Shown, started, and (in record mode) recording.
    PrompterSessionModel& read()
    {
        view->appear();
        f.settle();
        if (f.script->recordVideo()) {
            f.fakes.camera->writeFirstFrame();
            f.settle();
        }
        return view->model();
    }

    PrompterSessionModel& model() { return view->model(); }

    ~HostedSession()
    {
        delete view;
        for (int i = 0; i < 50 && watch; ++i) {
            PrompterSessionFixture::settle();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// Tells a widget and everything in it that the interface language changed,
// as the application's language object does.
inline void announceLanguageChange(QWidget& top)
{
    QList<QWidget*> widgets = top.findChildren<QWidget*>();
    widgets.prepend(&top);
    for (QWidget* widget : widgets) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(widget, &change);
    }
}

} // namespace lunavek::test
