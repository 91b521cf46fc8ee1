#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

// Resolving a type that was never registered, or a builder that needs itself.
class LocatorError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// The process-wide registry of long-lived objects, keyed by type. Three kinds of registration:
// eager singleton (built before registration), lazy singleton (built on first resolution,
// resolving its own collaborators first, each once) and factory (a new instance on every
// resolution). The locator owns every instance it hands out and releases them in reverse order
// of creation.
//
// It is also the one place where the platform's facilities (clock, connectivity, dialogs,
// notifier, link launcher, permissions, stores, logger) are reached, so a test replaces one by
// putting a stand-in in front of its registration (setOverride) instead of through a static of
// its own.
class ServiceLocator {
public:
    ServiceLocator() = default;
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;
    ~ServiceLocator() { reset(); }

    template <typename T>
    T& registerSingleton(std::unique_ptr<T> instance) {
        T& ref = *instance;
        Entry& entry = add<T>(Kind::eager);
        entry.instance = &ref;
        m_owned.push_back(std::shared_ptr<void>(std::move(instance)));
        return ref;
    }

    template <typename T>
    void registerLazySingleton(std::function<std::unique_ptr<T>()> builder) {
        Entry& entry = add<T>(Kind::lazy);
        entry.build = [this, builder = std::move(builder)]() -> void* {
            std::unique_ptr<T> built = builder();
            T* raw = built.get();
            m_owned.push_back(std::shared_ptr<void>(std::move(built)));
            return raw;
        };
    }

    // A factory: every resolution runs the builder and answers a new instance. The locator keeps
    // each one until it releases everything, like every other instance; whoever needs one shared
    // instance resolves it once and hands that one on (the app root does so for its holders).
    template <typename T>
    void registerFactory(std::function<std::unique_ptr<T>()> builder) {
        Entry& entry = add<T>(Kind::factory);
        entry.build = [this, builder = std::move(builder)]() -> void* {
            std::unique_ptr<T> built = builder();
            T* raw = built.get();
            m_owned.push_back(std::shared_ptr<void>(std::move(built)));
            return raw;
        };
    }

    // A lazy singleton whose instance lives elsewhere for the whole process (the shared logger,
    // which start-up makes before the locator exists).
    template <typename T>
    void registerLazySingletonUnowned(std::function<T&()> builder) {
        Entry& entry = add<T>(Kind::lazy);
        entry.build = [builder = std::move(builder)]() -> void* { return &builder(); };
    }

    template <typename T>
    T& get() {
        const std::type_index key(typeid(T));
        if (void* standIn = overrideOf(key)) return *static_cast<T*>(standIn);
        return *static_cast<T*>(resolve(key, typeid(T).name()));
    }

    // The instance when T is registered (built now if it is lazy), else nullptr: for code that
    // also runs before the registrations exist or after they are released.
    template <typename T>
    T* find() {
        const std::type_index key(typeid(T));
        if (void* standIn = overrideOf(key)) return static_cast<T*>(standIn);
        auto it = m_entries.find(key);
        if (it == m_entries.end()) return nullptr;
        // Nothing new is built while everything is being released.
        if (m_releasing && !it->second.instance) return nullptr;
        return static_cast<T*>(resolve(key, typeid(T).name()));
    }

    // Puts `standIn` (not owned) in front of T's registration: every resolution of T answers it,
    // until it is taken out again with nullptr. Stand-ins outlive reset(), so a test's stand-in
    // stays while the app it starts registers and releases everything. Answers the stand-in it
    // replaced, for the caller to put back.
    template <typename T>
    T* setOverride(T* standIn) {
        const std::type_index key(typeid(T));
        void* previous = overrideOf(key);
        if (standIn)
            m_overrides[key] = standIn;
        else
            m_overrides.erase(key);
        return static_cast<T*>(previous);
    }
    template <typename T>
    T& operator()() {
        return get<T>();
    }

    // Builds T from its collaborators, resolved one after the other in the order given (a braced
    // initialiser sequences its arguments; a plain call would not).
    template <typename T, typename... Deps>
    std::unique_ptr<T> make() {
        return std::unique_ptr<T>(new T{get<Deps>()...});
    }

    template <typename T>
    bool isRegistered() const {
        const std::type_index key(typeid(T));
        return m_entries.count(key) > 0 || m_overrides.count(key) > 0;
    }

    // Types in the order they were registered (readable names), for start-up checks and tests.
    std::vector<std::type_index> registrationOrder() const { return m_order; }

    // Builds every lazy singleton that is not built yet and one instance of each factory, those
    // without a stand-in, in registration order (a check that every registration can be
    // satisfied).
    void resolveAll() {
        for (const std::type_index& key : m_order)
            if (m_entries.at(key).kind != Kind::eager && !overrideOf(key)) resolve(key, key.name());
    }

    // Releases every instance (newest first) and forgets every registration; stand-ins stay.
    void reset();

private:
    enum class Kind { eager, lazy, factory };
    struct Entry {
        Kind kind;
        void* instance = nullptr;
        std::function<void*()> build;
        bool building = false;
    };

    template <typename T>
    Entry& add(Kind kind) {
        const std::type_index key(typeid(T));
        if (m_entries.count(key))
            throw LocatorError(std::string("type registered twice: ") + typeid(T).name());
        m_order.push_back(key);
        Entry& entry = m_entries[key];
        entry.kind = kind;
        return entry;
    }

    void* resolve(std::type_index key, const char* name);
    void* overrideOf(std::type_index key) const {
        auto it = m_overrides.find(key);
        return it == m_overrides.end() ? nullptr : it->second;
    }

    std::unordered_map<std::type_index, Entry> m_entries;
    std::unordered_map<std::type_index, void*> m_overrides;
    bool m_releasing = false;
    std::vector<std::type_index> m_order;
    std::vector<std::shared_ptr<void>> m_owned;
};

// The one locator of the process.
extern ServiceLocator sl;
