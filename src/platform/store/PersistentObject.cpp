/*
 * Holds a record's attribute values and sends each write down one path: setValue normalizes the
 * value, drops it if nothing would change, stores it, tells the owning context and then runs the
 * subclass hook. A value saved elsewhere enters through merge, which yields to an unsaved change
 * here and announces nothing itself.
 */
#include "platform/store/PersistentObject.h"

#include "platform/store/ModelContext.h"

namespace lunavek::platform {

PersistentObject::PersistentObject(const EntityDescription& entity) : m_entity(&entity)
{
    m_values.reserve(entity.attributes.size());
    for (const auto& attribute : entity.attributes)
        m_values.push_back(initialAttributeValue(attribute));
}

PersistentObject::~PersistentObject()
{
    if (m_context)
        m_context->objectDestroyed(*this);
}

ModelContext* PersistentObject::context() const
{
    return m_context.data();
}

bool PersistentObject::hasChanges() const
{
    // An insert or deletion counts by state alone; transient and removed records report false even
    // after writes.
    return m_state == State::inserted || m_state == State::deleted || (m_state == State::persisted && m_changed != 0);
}

void PersistentObject::setValue(int attribute, const QVariant& value)
{
    const AttributeType type = m_entity->attributes[size_t(attribute)].type;
    QVariant normalized = normalizedAttributeValue(type, value);
    if (attributeValuesEqual(type, m_values[size_t(attribute)], normalized))
        return;
    m_values[size_t(attribute)] = std::move(normalized);
    if (m_context)
        m_context->objectChanged(*this, attribute);
    attributeChanged(attribute);
}

bool PersistentObject::merge(int attribute, const QVariant& value)
{
    // With m_changed = 4, attribute 2 tests 1 << 2 = 4 and keeps its own value.
    if (m_changed & (quint64(1) << attribute))
        return false;
    const AttributeType type = m_entity->attributes[size_t(attribute)].type;
    if (attributeValuesEqual(type, m_values[size_t(attribute)], value))
        return false;
    m_values[size_t(attribute)] = value;
    return true;
}

} // namespace lunavek::platform
