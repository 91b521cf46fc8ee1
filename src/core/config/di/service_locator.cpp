#include "core/config/di/service_locator.h"

ServiceLocator sl;

void* ServiceLocator::resolve(std::type_index key, const char* name) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) throw LocatorError(std::string("type not registered: ") + name);
    Entry& entry = it->second;
    switch (entry.kind) {
        case Kind::eager:
            return entry.instance;
        case Kind::factory: {
            // The builder may register or resolve other types: keep no reference into the map.
            const std::function<void*()> build = entry.build;
            return build();
        }
        case Kind::lazy: {
            if (entry.instance) return entry.instance;
            if (entry.building)
                throw LocatorError(std::string("circular dependency while building: ") + name);
            entry.building = true;
            void* built = nullptr;
            try {
                built = entry.build();
            } catch (...) {
                // The map may have grown meanwhile; look the entry up again.
                m_entries[key].building = false;
                throw;
            }
            Entry& again = m_entries[key];
            again.building = false;
            again.instance = built;
            return built;
        }
    }
    return nullptr;
}

void ServiceLocator::reset() {
    // Destructors may still log through the locator; they find what is built, nothing more.
    m_releasing = true;
    while (!m_owned.empty()) m_owned.pop_back();
    m_entries.clear();
    m_order.clear();
    m_releasing = false;
}
