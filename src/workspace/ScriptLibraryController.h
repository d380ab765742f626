#pragma once

#include "model/LibrarySchema.h"
#include "model/SoftDeleteUndoController.h"
#include "platform/async/Scheduler.h"

#include <QCollator>
#include <QLocale>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace lunavek {

class DateClock;
class ScriptItem;

namespace platform {
class ModelContext;
class Preferences;
} // namespace platform

// What the script library lists and does, apart from drawing it: the live
// scripts that are not blank, most recently edited first (equal times in a
// fixed order), the ones the search finds, sorted by date or by title (the
// choice kept in "scriptSortByTitle"), soft deletion with one undo for every
// script moved in the last 5 seconds, and the error of the last failed save.
//
// The search ignores case, accents and width in titles and bodies; the title
// order is the interface language's natural order (numbers by value). Both
// keep per-script work (search forms, sort keys) until the text changes, so
// a keystroke in the search field or a change of order does not start over.
// Main thread only.
class ScriptLibraryController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY searchChanged)
    Q_PROPERTY(bool sortByTitle READ sortByTitle WRITE setSortByTitle NOTIFY sortByTitleChanged)
    Q_PROPERTY(bool hasPendingUndo READ hasPendingUndo NOTIFY pendingUndoChanged)
public:
    using Scripts = std::vector<std::shared_ptr<ScriptItem>>;

    // What the list shows instead of rows.
    enum class EmptyState {
        none,
        // No script that is neither deleted nor blank.
        noScripts,
        // Scripts exist, the search finds none.
        noResults,
    };

    ScriptLibraryController(platform::ModelContext& context, platform::Scheduler& scheduler, const DateClock& clock,
        platform::Preferences& preferences, const QLocale& locale, QObject* parent = nullptr);
    ~ScriptLibraryController() override;

    // The live scripts that are not blank, in the store's order.
    const Scripts& visibleScripts();
    // The visible scripts the trimmed search finds, in the chosen order.
    const Scripts& displayedScripts();
    EmptyState emptyState();
    // Whether a comes before b in the title order.
    bool titleOrder(const ScriptItem& a, const ScriptItem& b);

    QString search() const { return m_search; }
    void setSearch(const QString& search);
    bool sortByTitle() const { return m_sortByTitle; }
    // Writes the setting at once.
    void setSortByTitle(bool byTitle);
    // The language whose title order applies.
    void setLocale(const QLocale& locale);

    // Moves one script to the recently deleted area.
    void moveToRecentlyDeleted(const std::shared_ptr<ScriptItem>& script);
    // The list's delete command: the scripts at these offsets of the
    // displayed list (offsets past its end are skipped), in one save.
    void deleteScripts(std::vector<int> offsets);
    // Withdraws the undo offer (the screen goes away); the scripts stay in
    // the recently deleted area.
    void dismissUndo() { m_undo.dismissUndo(); }
    // Puts every offered script back; when that cannot be saved they are
    // deleted again as of now and the offer stays until its time runs out.
    void undoDelete();

    // The undo offer: every script moved since it appeared, for 5 seconds
    // after the latest move.
    const SoftDeleteUndoController<ScriptItem>& undo() const { return m_undo; }
    const Scripts& pendingUndoScripts() const { return m_undo.pendingUndoRecords(); }
    bool hasPendingUndo() const { return m_undo.hasPendingUndo(); }

    const std::optional<QString>& operationError() const { return m_undo.operationError(); }
    void setOperationError(std::optional<QString> message) { m_undo.setOperationError(std::move(message)); }

    // Works out the search forms of every visible script now, so the first
    // search keystroke finds them ready.
    void prepareSearch();

    platform::ModelContext& context() const { return m_context; }

signals:
    // The displayed list may read differently.
    void listChanged();
    void searchChanged();
    void sortByTitleChanged();
    void pendingUndoChanged();
    void operationErrorChanged();

private:
    // What is kept per script while its texts stay the same. The copies of
    // title and body share the record's characters; they tell whether the
    // record still holds the texts the rest was worked out from.
    // A text searched as it stands (most texts: every unit has a one-unit
    // search form) keeps no search form of its own.
    struct SearchText {
        bool unitByUnit = false;
        QString folded;
    };
    struct Entry {
        QString title;
        QString body;
        SearchText titleForm;
        SearchText bodyForm;
        bool folded = false;
        std::optional<QCollatorSortKey> titleKey;
    };

    void invalidate();
    void storeChanged();
    Entry& entryFor(const ScriptItem& script);
    void fold(Entry& entry);
    const QCollatorSortKey& titleKey(const ScriptItem& script);
    void forgetGoneScripts();

    platform::ModelContext& m_context;
    platform::Preferences& m_preferences;
    std::unique_ptr<ScriptQuery> m_query;
    QCollator m_collator;
    QString m_search;
    bool m_sortByTitle = false;
    Scripts m_visible;
    Scripts m_displayed;
    bool m_visibleValid = false;
    bool m_displayedValid = false;
    std::unordered_map<const ScriptItem*, Entry> m_entries;
    // The last search's matches in the store's order: a query that contains
    // the last one (typing on) only needs to look among them.
    std::vector<Entry*> m_visibleEntries;
    QString m_lastQuery;
    // Offsets into the visible list.
    std::vector<quint32> m_lastMatches;
    bool m_lastMatchesValid = false;
    SoftDeleteUndoController<ScriptItem> m_undo;
};

} // namespace lunavek
