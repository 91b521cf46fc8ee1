/*
 * Tests the service locator with small types that record their own construction in g_built, so
 * build order and build counts can be compared as a list. The fixture registers one finished
 * object and four lazy builders that resolve their collaborators through the same locator: Holder
 * needs Repository, which needs Api and Storage. The list is global, so SetUp clears it before
 * registering, and some tests clear it again before they count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/config/di/service_locator.h"

namespace {

std::vector<std::string> g_built;

struct Storage {
    Storage() { g_built.push_back("Storage"); }
};
struct Api {
    Api() { g_built.push_back("Api"); }
};
struct Repository {
    // Keeps references instead of copies, so a test can compare addresses and see which instance
    // was handed in.
    Repository(Api& a, Storage& s) : api(a), storage(s) { g_built.push_back("Repository"); }
    Api& api;
    Storage& storage;
};
struct Holder {
    explicit Holder(Repository& r) : repository(r) { g_built.push_back("Holder"); }
    Repository& repository;
};
struct Eager {
    Eager() { g_built.push_back("Eager"); }
};
struct Made {
    explicit Made(Storage& s) : storage(s) { g_built.push_back("Made"); }
    ~Made() { g_built.push_back("~Made"); }
    Storage& storage;
};
struct Unregistered {};
struct SelfNeeding;
struct SelfNeeding {};

class ServiceLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_built.clear();
        locator.registerSingleton(std::make_unique<Eager>());
        // Holder is registered before the Repository it needs. That works because the builder runs
        // at the first get(), when all registrations are in place.
        locator.registerLazySingleton<Holder>(
            [this] { return std::make_unique<Holder>(locator.get<Repository>()); });
        // The collaborators are listed in constructor order and are resolved in that order, hence
        // Api before Storage in the expected list.
        locator.registerLazySingleton<Repository>(
            [this] { return locator.make<Repository, Api, Storage>(); });
        locator.registerLazySingleton<Api>([] { return std::make_unique<Api>(); });
        locator.registerLazySingleton<Storage>([] { return std::make_unique<Storage>(); });
    }
    ServiceLocator locator;
};

TEST_F(ServiceLocatorTest, EagerIsBuiltAtRegistrationLazyOnFirstUseDepthFirst) {
    EXPECT_EQ(g_built, std::vector<std::string>{"Eager"});
    Holder& holder = locator.get<Holder>();
    // Each collaborator is finished before the object that needs it, so Holder, which was asked
    // for first, comes last.
    EXPECT_EQ(g_built,
              (std::vector<std::string>{"Eager", "Api", "Storage", "Repository", "Holder"}));
    EXPECT_EQ(&holder.repository, &locator.get<Repository>());
    EXPECT_EQ(&holder.repository.api, &locator.get<Api>());
}

TEST_F(ServiceLocatorTest, LazySingletonsAreBuiltOnce) {
    EXPECT_EQ(&locator.get<Storage>(), &locator.get<Storage>());
    EXPECT_EQ(std::count(g_built.begin(), g_built.end(), "Storage"), 1);
}

// A factory's builder runs on every resolution, resolving its collaborators as usual; the
// locator keeps what it made and releases it with everything else.
TEST_F(ServiceLocatorTest, AFactoryMakesANewInstanceOnEveryResolution) {
    locator.registerFactory<Made>([this] { return locator.make<Made, Storage>(); });
    // Drops the "Eager" entry from SetUp, so the list below starts with what the factory caused.
    g_built.clear();
    Made& first = locator.get<Made>();
    Made& second = locator.get<Made>();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(&first.storage, &second.storage);
    // On a factory type find() builds as well, which makes the third Made. Storage is a lazy
    // singleton and appears once.
    EXPECT_NE(locator.find<Made>(), &second);
    EXPECT_EQ(g_built, (std::vector<std::string>{"Storage", "Made", "Made", "Made"}));
    // Resolving everything runs the factory once more, the fourth Made; reset() then has four to
    // destroy.
    locator.resolveAll();
    EXPECT_EQ(std::count(g_built.begin(), g_built.end(), "Made"), 4);
    g_built.clear();
    locator.reset();
    EXPECT_EQ(std::count(g_built.begin(), g_built.end(), "~Made"), 4);
}

TEST_F(ServiceLocatorTest, AStandInAnswersInsteadOfTheRegistrationAndOutlivesAReset) {
    Storage standIn;
    g_built.clear();
    EXPECT_EQ(locator.setOverride<Storage>(&standIn), nullptr);
    EXPECT_EQ(&locator.get<Repository>().storage, &standIn);
    EXPECT_EQ(locator.find<Storage>(), &standIn);
    EXPECT_EQ(std::count(g_built.begin(), g_built.end(), "Storage"), 0)
        << "the registered one is never built";

    // Reset drops the registrations but keeps the override, so Storage still answers while Api is
    // gone. Once the override is removed too, nothing is left to resolve.
    locator.reset();
    EXPECT_EQ(&locator.get<Storage>(), &standIn);
    EXPECT_EQ(locator.find<Api>(), nullptr);
    EXPECT_EQ(locator.setOverride<Storage>(nullptr), &standIn);
    EXPECT_FALSE(locator.isRegistered<Storage>());
    EXPECT_THROW(locator.get<Storage>(), LocatorError);
}

TEST_F(ServiceLocatorTest, ResolvingAnUnregisteredTypeIsAnError) {
    EXPECT_THROW(locator.get<Unregistered>(), LocatorError);
    // A second registration of a type is refused with the same error instead of replacing the
    // first.
    EXPECT_THROW(locator.registerLazySingleton<Api>([] { return std::make_unique<Api>(); }),
                 LocatorError);
}

TEST_F(ServiceLocatorTest, ABuilderThatNeedsItselfFailsInsteadOfRecursing) {
    locator.registerLazySingleton<SelfNeeding>([this] {
        // Asks for the type that is being built. The locator has to notice this at the inner call,
        // or the builder would call itself until the stack ran out.
        locator.get<SelfNeeding>();
        return std::make_unique<SelfNeeding>();
    });
    EXPECT_THROW(locator.get<SelfNeeding>(), LocatorError);
}

TEST_F(ServiceLocatorTest, UnownedSingletonIsHandedOutButNotReleased) {
    // The builder returns a reference and the locator does not own the object, so it must outlive
    // the locator; reset() forgets the registration and leaves the value alone.
    static int external = 5;
    locator.registerLazySingletonUnowned<int>([]() -> int& { return external; });
    EXPECT_EQ(&locator.get<int>(), &external);
    locator.reset();
    EXPECT_EQ(external, 5);
    EXPECT_FALSE(locator.isRegistered<int>());
}

}  // namespace
