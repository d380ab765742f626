/*
 * Turns a description of a fetch into a form that can be run in two ways: as SQL text with
 * parameters, and as a test and ordering on objects in memory. Predicates are flat lists of
 * conditions, all of which must hold. resolve() checks names, types and the limit once and builds
 * both forms in the same pass, so matches() and lessThan() can work with attribute indexes and
 * need no error path.
 */
#include "platform/store/FetchDescriptor.h"

#include "platform/async/ErrorKind.h"
#include "platform/store/PersistentObject.h"
#include "platform/store/SqliteConnection.h"

#include <QDateTime>
#include <QUuid>

namespace lunavek::platform {

Predicate Predicate::isNull(const QString& attribute)
{
    Predicate p;
    p.m_conditions.push_back({ attribute, Operator::isNull, {} });
    return p;
}

Predicate Predicate::isNotNull(const QString& attribute)
{
    Predicate p;
    p.m_conditions.push_back({ attribute, Operator::isNotNull, {} });
    return p;
}

Predicate Predicate::equals(const QString& attribute, const QVariant& value)
{
    Predicate p;
    p.m_conditions.push_back({ attribute, Operator::equals, value });
    return p;
}

// Joins the two lists in order and leaves both operands unchanged. A predicate without conditions
// adds nothing.
Predicate Predicate::operator&&(const Predicate& other) const
{
    Predicate p = *this;
    p.m_conditions.insert(p.m_conditions.end(), other.m_conditions.begin(), other.m_conditions.end());
    return p;
}

namespace {

// Whether a value given to a predicate is of the attribute's own type, so the
// comparison in memory and the one in SQL agree.
bool holdsType(AttributeType type, const QVariant& value)
{
    // The stored type must match exactly, with no conversion: an int is refused for a real
    // attribute. An empty QVariant matches no type, so equals() cannot be used to look for null.
    switch (type) {
    case AttributeType::uuid:
        return value.metaType() == QMetaType::fromType<QUuid>();
    case AttributeType::string:
        return value.metaType() == QMetaType::fromType<QString>();
    case AttributeType::date:
        return value.metaType() == QMetaType::fromType<QDateTime>() && value.toDateTime().isValid();
    case AttributeType::real:
        return value.metaType() == QMetaType::fromType<double>();
    case AttributeType::boolean:
        return value.metaType() == QMetaType::fromType<bool>();
    }
    return false;
}

} // namespace

Expected<ResolvedFetch> ResolvedFetch::resolve(const EntityDescription& entity, const FetchDescriptor& descriptor)
{
    ResolvedFetch r;
    // Only the address is kept, and matches() and lessThan() read through it, so the entity must
    // outlive the result.
    r.m_entity = &entity;
    // Zero is accepted, and a limit that is not set stays unset.
    if (descriptor.fetchLimit && *descriptor.fetchLimit < 0)
        return fail(ErrorKind::invalidArgument, QStringLiteral("a fetch limit cannot be negative"));
    r.m_limit = descriptor.fetchLimit;
    QByteArrayList clauses;
    for (const auto& c : descriptor.predicate.conditions()) {
        const int index = entity.attributeIndex(c.attribute);
        if (index < 0)
            return fail(ErrorKind::invalidArgument,
                QStringLiteral("%1 has no attribute named %2").arg(entity.name, c.attribute));
        const AttributeType type = entity.attributes[size_t(index)].type;
        const QByteArray column = quotedIdentifier(c.attribute);
        switch (c.op) {
        case Predicate::Operator::isNull:
            clauses << column + " IS NULL";
            break;
        case Predicate::Operator::isNotNull:
            clauses << column + " IS NOT NULL";
            break;
        case Predicate::Operator::equals:
            if (!holdsType(type, c.value))
                return fail(ErrorKind::invalidArgument,
                    QStringLiteral("the value compared with %1.%2 is not of its type").arg(entity.name, c.attribute));
            // Added before the clause is built, so that the size is this parameter's number,
            // counting from 1. Null tests take no number: a is null, b equals x and c equals y
            // gives a IS NULL AND b = ?1 AND c = ?2, with the names quoted.
            r.m_parameters.emplace_back(type, normalizedAttributeValue(type, c.value));
            clauses << column + " = ?" + QByteArray::number(r.m_parameters.size());
            break;
        }
        r.m_terms.push_back({ index, c.op, normalizedAttributeValue(type, c.value) });
    }
    // Empty when there are no conditions.
    r.m_where = clauses.join(" AND ");
    for (const auto& s : descriptor.sortBy) {
        const int index = entity.attributeIndex(s.attribute);
        if (index < 0)
            return fail(ErrorKind::invalidArgument,
                QStringLiteral("%1 has no attribute named %2").arg(entity.name, s.attribute));
        r.m_keys.push_back({ index, s.ascending });
    }
    return r;
}

// Stops at the first term that fails; with no terms, every object matches. Null is an invalid
// QVariant here. The fetch limit plays no part.
bool ResolvedFetch::matches(const PersistentObject& object) const
{
    for (const auto& t : m_terms) {
        const QVariant& v = object.value(t.attribute);
        switch (t.op) {
        case Predicate::Operator::isNull:
            if (v.isValid())
                return false;
            break;
        case Predicate::Operator::isNotNull:
            if (!v.isValid())
                return false;
            break;
        case Predicate::Operator::equals:
            if (!attributeValuesEqual(m_entity->attributes[size_t(t.attribute)].type, v, t.value))
                return false;
            break;
        }
    }
    return true;
}

// The first key that differs decides, and later keys only break ties.
bool ResolvedFetch::lessThan(const PersistentObject& a, const PersistentObject& b) const
{
    for (const auto& k : m_keys) {
        const int c = compareAttributeValues(
            m_entity->attributes[size_t(k.attribute)].type, a.value(k.attribute), b.value(k.attribute));
        if (c != 0)
            return k.ascending ? c < 0 : c > 0;
    }
    // Objects equal on all keys fall back to store order, which stays ascending even when the keys
    // are descending. This keeps the order definite for ties.
    return a.storeOrder() < b.storeOrder();
}

} // namespace lunavek::platform
