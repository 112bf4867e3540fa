// Component types by name: creation with the execution order rank, and refusals.
#include "platform/serial/component_registry.h"

#include <gtest/gtest.h>

#include "test_components.h"

using engine::ComponentRegistry;
using engine::GameObject;
using serial_test::Mover;
using serial_test::Spawner;

TEST(ComponentRegistry, CreatesRegisteredTypesByNameWithTheirExecutionOrder) {
    ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    EXPECT_TRUE(registry.Contains("Mover"));
    // Type names are case-sensitive.
    EXPECT_FALSE(registry.Contains("mover"));
    EXPECT_EQ(registry.TypeNames(), (std::vector<std::string>{"Mover", "Spawner"}));

    GameObject object("o");
    engine::Component& c = registry.AddTo(object, "Mover");
    EXPECT_NE(dynamic_cast<Mover*>(&c), nullptr);
    // AddTo is given no rank, so -100 has to come from what was registered for Mover; Spawner gets
    // 0 the same way.
    EXPECT_EQ(c.ExecutionOrder(), -100);
    EXPECT_EQ(&c.GetGameObject(), &object);
    EXPECT_EQ(registry.AddTo(object, "Spawner").ExecutionOrder(), 0);
    EXPECT_EQ(object.Components().size(), 2u);
}

TEST(ComponentRegistry, RefusesUnknownNamesAndNamesTakenByAnotherType) {
    ComponentRegistry registry;
    registry.Register<Mover>("Mover");
    registry.Register<Mover>("Mover");  // the same registration again is harmless
    GameObject object("o");
    EXPECT_THROW(registry.AddTo(object, "Nope"), std::invalid_argument);
    // The name is refused before anything is attached, so a failed AddTo leaves the object as it
    // was.
    EXPECT_TRUE(object.Components().empty());
    // A name stays with the type that took it first. Replacing it would make existing data create
    // a different component.
    EXPECT_THROW(registry.Register<Spawner>("Mover"), std::logic_error);
    EXPECT_THROW(registry.Register<Spawner>(""), std::logic_error);
}

TEST(ComponentRegistry, CopiesFindTheTypeOfAnExistingComponent) {
    ComponentRegistry registry;
    serial_test::RegisterTestComponents(registry);
    GameObject from("from"), to("to");
    Spawner& original = from.AddComponent<Spawner>();
    // Only the type is looked up, from the object behind the reference; this test does not check
    // any field values.
    engine::Component& copy = registry.AddSameTypeAs(to, original);
    EXPECT_NE(dynamic_cast<Spawner*>(&copy), nullptr);
    serial_test::Stranger& stranger = from.AddComponent<serial_test::Stranger>();
    // Stranger was not registered, so it is refused with the same exception as an unknown name.
    EXPECT_THROW(registry.AddSameTypeAs(to, stranger), std::invalid_argument);
}
