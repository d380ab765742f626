/*
 * Builds the library's list in stages on demand: the query's objects become the visible scripts,
 * and search and sort turn those into the displayed ones. Changes just clear validity flags and
 * emit listChanged; the work waits for the next getter call. A store change drops both stages and
 * the last matches, a new search or order drops the displayed stage alone. Search forms and sort
 * keys sit in entries keyed by script address and are reused across rebuilds. Deletion and undo go
 * to the undo object, whose signals are passed on.
 */
#include "workspace/ScriptLibraryController.h"

#include "model/LocalizedSearch.h"
#include "model/ScriptItem.h"
#include "platform/settings/Preferences.h"
#include "platform/store/ModelContext.h"

#include <algorithm>
#include <unordered_set>

namespace lunavek {

namespace {

// Whether two strings hold the same text; cheap when one is a copy of the other.
bool sameText(const QString& a, const QString& b)
{
    // Equal data pointers and sizes settle it without reading characters. Otherwise == decides, so
    // a null and an empty string count as the same text.
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

} // namespace

ScriptLibraryController::ScriptLibraryController(platform::ModelContext& context, platform::Scheduler& scheduler,
    const DateClock& clock, platform::Preferences& preferences, const QLocale& locale, QObject* parent)
    : QObject(parent), m_context(context), m_preferences(preferences), m_collator(locale),
      m_undo(context, scheduler, clock)
{
    connect(&m_undo, &SoftDeleteUndo::pendingUndoChanged, this, &ScriptLibraryController::pendingUndoChanged);
    connect(&m_undo, &SoftDeleteUndo::operationErrorChanged, this, &ScriptLibraryController::operationErrorChanged);
    // Set before the first sort key is made, since keys compare properly only under equal collator
    // settings. Numeric mode puts "Take 2" before "Take 10".
    m_collator.setNumericMode(true);
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_sortByTitle = m_preferences.scriptSortByTitle();
    m_query = std::make_unique<ScriptQuery>(m_context, liveScripts());
    connect(m_query.get(), &platform::LiveQuery::changed, this, &ScriptLibraryController::storeChanged);
    connect(&m_preferences, &platform::Preferences::changed, this, [this](const QString& key) {
        if (key == QLatin1String(platform::Preferences::scriptSortByTitleKey))
            setSortByTitle(m_preferences.scriptSortByTitle());
    });
}

ScriptLibraryController::~ScriptLibraryController() = default;

void ScriptLibraryController::invalidate()
{
    // Cleared before the signal, because a listener may call displayedScripts() at once and must
    // not get the old list.
    m_displayedValid = false;
    emit listChanged();
}

void ScriptLibraryController::storeChanged()
{
    m_visibleValid = false;
    // The last matches are offsets into m_visible and mean nothing once that list is rebuilt.
    m_lastMatchesValid = false;
    invalidate();
}

const ScriptLibraryController::Scripts& ScriptLibraryController::visibleScripts()
{
    if (!m_visibleValid) {
        m_visible.clear();
        const auto& all = m_query->objects();
        m_visible.reserve(all.size());
        for (const auto& object : all) {
            auto script = std::static_pointer_cast<ScriptItem>(object);
            if (!script->isBlank())
                m_visible.push_back(std::move(script));
        }
        m_visibleValid = true;
        // Runs after m_visible is filled and before m_visibleEntries is rebuilt, so no erased
        // entry stays pointed to.
        forgetGoneScripts();
        // Each listed script's entry, brought up to date with its texts once
        // per change of the store rather than at every search.
        m_visibleEntries.clear();
        m_visibleEntries.reserve(m_visible.size());
        for (const auto& script : m_visible)
            m_visibleEntries.push_back(&entryFor(*script));
    }
    return m_visible;
}

// With 100 visible scripts up to 214 entries stay (100 + 50 + 64); the 215th brings the sweep.
void ScriptLibraryController::forgetGoneScripts()
{
    // Entries of scripts that left the list go once they outnumber the rest.
    if (m_entries.size() <= m_visible.size() + m_visible.size() / 2 + 64)
        return;
    std::unordered_set<const ScriptItem*> listed;
    listed.reserve(m_visible.size());
    for (const auto& script : m_visible)
        listed.insert(script.get());
    std::erase_if(m_entries, [&](const auto& entry) { return !listed.count(entry.first); });
}

// Creates the entry on first use and drops what came from a changed text: a new title costs the
// search forms and the sort key, a new body the search forms alone. Comparing texts also covers an
// address reused by another script.
ScriptLibraryController::Entry& ScriptLibraryController::entryFor(const ScriptItem& script)
{
    Entry& entry = m_entries[&script];
    const QString title = script.title();
    if (!sameText(entry.title, title)) {
        entry.title = title;
        entry.folded = false;
        entry.titleKey.reset();
    }
    const QString body = script.body();
    if (!sameText(entry.body, body)) {
        entry.body = body;
        entry.folded = false;
    }
    return entry;
}

// A text that folds unit by unit keeps an empty form, so unitByUnit has to be checked before
// folded is used.
void ScriptLibraryController::fold(Entry& entry)
{
    if (entry.folded)
        return;
    auto prepare = [](const QString& text, SearchText& form) {
        form.unitByUnit = foldsUnitByUnit(text);
        form.folded = form.unitByUnit ? QString() : searchForm(text);
    };
    prepare(entry.title, entry.titleForm);
    prepare(entry.body, entry.bodyForm);
    entry.folded = true;
}

void ScriptLibraryController::prepareSearch()
{
    visibleScripts();
    for (Entry* entry : m_visibleEntries)
        fold(*entry);
}

const QCollatorSortKey& ScriptLibraryController::titleKey(const ScriptItem& script)
{
    Entry& entry = entryFor(script);
    if (!entry.titleKey)
        entry.titleKey = m_collator.sortKey(entry.title);
    return *entry.titleKey;
}

bool ScriptLibraryController::titleOrder(const ScriptItem& a, const ScriptItem& b)
{
    return titleKey(a).compare(titleKey(b)) < 0;
}

const ScriptLibraryController::Scripts& ScriptLibraryController::displayedScripts()
{
    if (m_displayedValid)
        return m_displayed;
    const Scripts& visible = visibleScripts();
    const SearchPattern query(m_search.trimmed());
    auto found = [&query](const QString& text, const SearchText& form) {
        return form.unitByUnit ? query.foundInUnitByUnit(text) : query.foundInSearchForm(form.folded);
    };
    if (query.isEmpty()) {
        m_displayed = visible;
        m_lastMatchesValid = false;
    } else {
        // A text that contains the new query contains any part of it.
        const bool narrowing = m_lastMatchesValid && query.folded().contains(m_lastQuery);
        std::vector<quint32> matches;
        auto test = [&](size_t index) {
            Entry& entry = *m_visibleEntries[index];
            fold(entry);
            if (found(entry.title, entry.titleForm) || found(entry.body, entry.bodyForm))
                matches.push_back(quint32(index));
        };
        // After "sc", typing "scr" tests just the earlier matches; going back to "s" tests the
        // whole visible list. Either way the offsets ascend, which keeps the store's order.
        if (narrowing) {
            for (quint32 index : m_lastMatches)
                test(index);
        } else {
            for (size_t index = 0; index < visible.size(); ++index)
                test(index);
        }
        m_displayed.clear();
        m_displayed.reserve(matches.size());
        for (quint32 index : matches)
            m_displayed.push_back(visible[index]);
        m_lastMatches = std::move(matches);
        m_lastQuery = query.folded();
        m_lastMatchesValid = true;
    }
    if (m_sortByTitle) {
        // Sort keys once per script, then a stable sort on them: equal
        // titles keep the date order.
        std::vector<std::pair<const QCollatorSortKey*, std::shared_ptr<ScriptItem>>> keyed;
        // The key pointers lead into m_entries, whose elements stay in place when others are
        // added. Moving the scripts out leaves null pointers in m_displayed until the last loop
        // refills it.
        keyed.reserve(m_displayed.size());
        for (auto& script : m_displayed)
            keyed.emplace_back(&titleKey(*script), std::move(script));
        std::stable_sort(
            keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first->compare(*b.first) < 0; });
        for (size_t i = 0; i < keyed.size(); ++i)
            m_displayed[i] = std::move(keyed[i].second);
    }
    m_displayedValid = true;
    return m_displayed;
}

ScriptLibraryController::EmptyState ScriptLibraryController::emptyState()
{
    // Tested first, as an empty library also displays nothing and would otherwise read as a search
    // without results.
    if (visibleScripts().empty())
        return EmptyState::noScripts;
    if (displayedScripts().empty())
        return EmptyState::noResults;
    return EmptyState::none;
}

void ScriptLibraryController::setSearch(const QString& search)
{
    if (m_search == search)
        return;
    // Going from "intro" to "intro " changes the field's text but not the query, so the list stays
    // valid.
    const bool sameQuery = m_search.trimmed() == search.trimmed();
    m_search = search;
    emit searchChanged();
    if (!sameQuery)
        invalidate();
}

void ScriptLibraryController::setSortByTitle(bool byTitle)
{
    // A choice equal to the default is still written when nothing is stored. If the write reports
    // back through Preferences::changed at once, the nested call applies the order and the outer
    // one stops at the next check.
    const bool stored = m_preferences.contains(QLatin1String(platform::Preferences::scriptSortByTitleKey));
    if (!stored || m_preferences.scriptSortByTitle() != byTitle)
        m_preferences.setScriptSortByTitle(byTitle);
    if (m_sortByTitle == byTitle)
        return;
    m_sortByTitle = byTitle;
    emit sortByTitleChanged();
    invalidate();
}

void ScriptLibraryController::setLocale(const QLocale& locale)
{
    if (m_collator.locale() == locale)
        return;
    m_collator.setLocale(locale);
    // Keys made under the old locale can't be compared with new ones. Search forms don't depend on
    // the collator and stay.
    for (auto& [script, entry] : m_entries)
        entry.titleKey.reset();
    if (m_sortByTitle)
        invalidate();
}

void ScriptLibraryController::moveToRecentlyDeleted(const std::shared_ptr<ScriptItem>& script)
{
    (void)m_undo.moveToRecentlyDeleted(script);
}

void ScriptLibraryController::deleteScripts(std::vector<int> offsets)
{
    // Offsets {3, 1, 3} become {1, 3}; with three scripts displayed, 3 is then skipped. The
    // pointers are copied out first, as the move may invalidate the displayed list.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    const Scripts& displayed = displayedScripts();
    Scripts chosen;
    for (int offset : offsets) {
        if (offset >= 0 && size_t(offset) < displayed.size())
            chosen.push_back(displayed[size_t(offset)]);
    }
    (void)m_undo.moveToRecentlyDeleted(chosen);
}

void ScriptLibraryController::undoDelete()
{
    (void)m_undo.undoMove();
}

} // namespace lunavek
